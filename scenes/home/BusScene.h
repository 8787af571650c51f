#pragma once
// The bus ride: under a twinkling sky the bus with Santa drives past the chosen place, a jingle
// names it, and after five seconds the place's first scene fades in. Only the exit popup takes
// touches.
#include "app/GameLayer.h"

class BusScene : public app::GameScene<BusScene> {
public:
    BusScene() : GameScene({app::ExitTo::Home, app::HomeStyle::None}) {}
    bool init() override;

    void busAction(float dt);
    void bus_animation();
    void LayerSound(float dt);
    void GiftLayer(float dt);
    void CleaningLayer(float dt);
    void RepairingLayer(float dt);
    void BodyPartsLayer(float dt);

    void beforeGameTouch(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;

    frost::Sprite* bus = nullptr;
    frost::Sprite* santa = nullptr;
    frost::Sprite* star1 = nullptr;
    frost::Sprite* star2 = nullptr;
    frost::Sprite* place = nullptr;
    frost::Sprite* place1 = nullptr;
    frost::Sprite* place2 = nullptr;
    frost::Animation* busFrames = nullptr;
    frost::ActionHandle busAnimate;
};
