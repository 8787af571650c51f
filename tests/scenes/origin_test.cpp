// The home scenes on a screen whose visible area does not start at (0, 0): every design point,
// the popup and every hit test move with the origin; the scale factors do not.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "frost/frost.h"
#include "game/Routes.h"
#include "scenes/home/BusScene.h"
#include "scenes/home/HelloWorld.h"
#include "scenes/home/SelectionScene.h"
#include "scenes/service/RepairingScene.h"

namespace {

using frost::Vec2;

constexpr Vec2 kOrigin{40, 30};
constexpr frost::Size kSize{1280, 720};

class ShiftedScreen : public ::testing::Test {
protected:
    void SetUp() override {
        game::installRoutes();  // the map leads on to the ride
        auto& director = frost::Director::instance();
        director.reset();
        director.setWinSize({kSize.width + 2 * kOrigin.x, kSize.height + 2 * kOrigin.y});
        director.setVisibleRect(kOrigin, kSize);
    }
    void TearDown() override {
        frost::Director::instance().reset();
        frost::AutoreleasePool::instance().drain();
        frost::Director::instance().setVisibleRect({0, 0}, {1024, 768});
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frost::Director::instance().mainLoop(1.0f / 60);
    }
    static void tapAt(Vec2 p) {
        auto& director = frost::Director::instance();
        director.queueTouchBegan(1, p);
        frames(1);
        director.queueTouchEnded(1, p);
        frames(1);
    }
    template <class T>
    static T* running() {
        frost::Scene* scene = frost::Director::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    static Vec2 worldCentre(const frost::Node* n) {
        frost::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
};

void expectAt(const frost::Node* n, Vec2 p) {
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->getPosition().x, p.x) << n->getName();
    EXPECT_FLOAT_EQ(n->getPosition().y, p.y) << n->getName();
}

TEST_F(ShiftedScreen, TitleScreenLayoutAndExitPopup) {
    frost::Director::instance().runWithScene(HelloWorld::createScene());
    auto* home = running<HelloWorld>();
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->xScale, 1.25f);
    EXPECT_FLOAT_EQ(home->yScale, 0.9375f);
    expectAt(home->background, {40 + 640, 30 + 360});
    EXPECT_FLOAT_EQ(home->background->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(home->background->getScaleY(), 0.9375f);
    expectAt(home->bus, {40 + 445 * 1.25f, 30 + 380 * 0.9375f});
    // Parked above the screen; the shade's x is raw, not shifted.
    expectAt(home->exitBox, {40 + 640, 30 + 2000 * 0.9375f});
    expectAt(home->exitShade, {0, 30 + 2000 * 0.9375f});

    frames(240);  // the intro has brought Play in
    expectAt(home->playButton, {40 + 612 * 1.25f, 30 + 224 * 0.9375f});

    frost::Director::instance().queueKeyReleased(frost::KeyCode::Back);
    frames(20);
    EXPECT_FALSE(home->touchActive);
    expectAt(home->exitShade, {0, 0});
    expectAt(home->exitBox, {40 + 640, 30 + 360});

    // Exit on the title screen ends the game; the hit test goes through the box's own space.
    tapAt(worldCentre(home->exitButton));
    EXPECT_TRUE(frost::Director::instance().hasEnded());
}

TEST_F(ShiftedScreen, MapBuildingTouchedAtItsShiftedPlace) {
    selectLayer = 0;
    frost::Director::instance().runWithScene(SelectionScene::createScene());
    auto* map = running<SelectionScene>();
    ASSERT_NE(map, nullptr);
    expectAt(map->busstop, {40 + 885 * 1.25f, 30 + 377 * 0.9375f});
    expectAt(map->busstop1, {40 + 886 * 1.25f, 30 + 475 * 0.9375f});

    tapAt(worldCentre(map->busstop));
    EXPECT_EQ(selectLayer, 2);
    frames(40);
    auto* ride = running<BusScene>();
    ASSERT_NE(ride, nullptr);
    expectAt(ride->place, {40 + 180 * 1.25f, 30 + 390 * 0.9375f});
    EXPECT_EQ(ride->place->imageFile(), "busstop2.png");
}

TEST_F(ShiftedScreen, ServiceCentreMenusAndShadesCoverTheShiftedScreen) {
    frost::Director::instance().runWithScene(RepairingScene::createScene());
    auto* bus = running<RepairingScene>();
    ASSERT_NE(bus, nullptr);
    const Vec2 centre{40 + 640, 30 + 360};
    // The boards stand at the screen's centre (the wheel board 50 design points up), the
    // windscreen's drop point 100 up: all shifted with the origin, the distances scaled.
    expectAt(bus->panelMenuBoard, {centre.x, centre.y + 50 * 0.9375f});
    expectAt(bus->wheelMenuBoard, {centre.x, centre.y + 50 * 0.9375f});
    expectAt(bus->musicBoard, centre);
    expectAt(bus->glassTarget, {centre.x, centre.y + 100 * 0.9375f});
    // Parked at design y 2000; a shade brought to (0, 0) reaches the far corner of the screen.
    expectAt(bus->wheelMenu, {40, 30 + 2000 * 0.9375f});
    const frost::Size shade = bus->wheelShade->getContentSize();
    EXPECT_GE(shade.width, 40 + kSize.width);
    EXPECT_GE(shade.height, 30 + kSize.height);
    // The bolts are scaled like the panel they hold.
    EXPECT_FLOAT_EQ(bus->bolts[0]->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(bus->bolts[0]->getScaleY(), 0.9375f);
}

}  // namespace
