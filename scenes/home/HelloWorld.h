#pragma once
// The title screen: a snowy street, the bus driving in place, the title dropping in, and the
// Play, More Games and sound buttons. Play leads to the town map.
#include "app/GameLayer.h"

class HelloWorld : public app::GameScene<HelloWorld> {
public:
    HelloWorld() : GameScene({app::ExitTo::EndApp, app::HomeStyle::None}) {}
    bool init() override;

    void busAction(float dt);
    void bus_animation();
    void busSound(float dt);
    void actions(float dt);
    void snowman_animation();
    void particleVisibleFalse(float dt);
    void playAction(float dt);

    void ClickedPlay(frost::Node* sender);
    void ClickedMoreGames(frost::Node* sender);
    void ClickedSound(frost::Node* sender);

    void beforeGameTouch(frost::Touch* touch) override;
    void gameTouchBegan(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;

    frost::Sprite* background = nullptr;
    frost::Sprite* playButton = nullptr;
    frost::Sprite* moreButton = nullptr;
    frost::Sprite* soundButton = nullptr;
    frost::Sprite* tree1 = nullptr;
    frost::Sprite* tree2 = nullptr;
    frost::Sprite* snowman = nullptr;
    frost::Sprite* bus = nullptr;
    frost::Sprite* title = nullptr;
    frost::Sprite* title1 = nullptr;
    frost::Sprite* title2 = nullptr;
    frost::ParticleSystem* playSmoke = nullptr;
    frost::ParticleSystem* dustParticles = nullptr;
    frost::Animation* snowmanFrames = nullptr;
    frost::ActionHandle snowmanAnimate;
    frost::Animation* busFrames = nullptr;
    frost::ActionHandle busAnimate;
};
