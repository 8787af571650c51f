#pragma once
// The town map: four pulsing buildings with blinking signs. Touching one records the
// destination, bursts stars over it and starts the bus ride half a second later.
#include "app/GameLayer.h"

class SelectionScene : public app::GameScene<SelectionScene> {
public:
    SelectionScene() : GameScene({app::ExitTo::Home, app::HomeStyle::None}) {}
    bool init() override;

    void actions(float dt);
    void ClickedGiftshop(frost::Node* sender);
    void ClickedBusStop(frost::Node* sender);
    void ClickedServiceCentre(frost::Node* sender);
    void ClickedBodyshop(frost::Node* sender);
    void particleMethod(const char* file, frost::Vec2 position);
    void nextLayer(float dt);
    void ClickedMoreGames(frost::Node* sender);
    void ClickedSound(frost::Node* sender);

    void beforeGameTouch(frost::Touch* touch) override;
    void gameTouchBegan(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;

    frost::Sprite* giftshop = nullptr;
    frost::Sprite* giftshop1 = nullptr;
    frost::Sprite* giftshop2 = nullptr;
    frost::Sprite* busstop = nullptr;
    frost::Sprite* busstop1 = nullptr;
    frost::Sprite* busstop2 = nullptr;
    frost::Sprite* bodyshop = nullptr;
    frost::Sprite* bodyshop1 = nullptr;
    frost::Sprite* bodyshop2 = nullptr;
    frost::Sprite* servicecenter = nullptr;
    frost::Sprite* servicecenter1 = nullptr;
    frost::Sprite* servicecenter2 = nullptr;
    frost::Sprite* moreButton = nullptr;
    frost::Sprite* soundButton = nullptr;
    frost::ParticleSystem* starParticles = nullptr;
    frost::ParticleSystem* dustParticles = nullptr;

    // A building's picture, its sign and the blinking copy of the sign.
    struct BuildingPictures {
        const char* building;
        const char* sign;
        const char* signBlink;
    };

private:
    // A building (pulsing), its sign and the blinking copy of the sign.
    void buildBuilding(const char* name, const BuildingPictures& pictures, frost::Vec2 at,
                       frost::Vec2 signAt, frost::Sprite*& building, frost::Sprite*& sign,
                       frost::Sprite*& signBlink);
    void chooseDestination(int destination, frost::Sprite* building, frost::Vec2 burstAt);
};
