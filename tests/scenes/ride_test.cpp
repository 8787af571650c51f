// The bus ride reached without a known destination: gift shop pictures, no jingle, no change.
// And a known destination: the ride moves on to whatever scene its route names, or waits while
// the route is not filled in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/GameLayer.h"
#include "app/Routes.h"
#include "frost/frost.h"
#include "scenes/home/BusScene.h"

namespace {

class UnknownDestination : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_ = selectLayer;
        frost::Director::instance().reset();
        trace_ = std::tmpfile();
        frost::Trace::instance().open(trace_);
    }
    void TearDown() override {
        frost::Trace::instance().open(nullptr);
        std::fclose(trace_);
        frost::Director::instance().reset();
        frost::AutoreleasePool::instance().drain();
        selectLayer = saved_;
    }
    std::string traceText() {
        std::fflush(trace_);
        std::rewind(trace_);
        std::string text;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, trace_)) text.append(buf, n);
        return text;
    }
    std::FILE* trace_ = nullptr;

private:
    int saved_ = 0;
};

TEST_P(UnknownDestination, RideWaitsSilentlyOnGiftShopPictures) {
    selectLayer = GetParam();
    auto& director = frost::Director::instance();
    director.runWithScene(BusScene::createScene());
    auto* ride = dynamic_cast<BusScene*>(director.getRunningScene()->getChildren().front());
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->place->imageFile(), "giftshop2.png");
    EXPECT_EQ(ride->place1->imageFile(), "giftshop2_1.png");
    EXPECT_EQ(ride->place2->imageFile(), "giftshop2_2.png");

    for (int i = 0; i < 60 * 12; ++i) director.mainLoop(1.0f / 60);

    EXPECT_EQ(director.getRunningScene()->traceName(), "BusScene");
    EXPECT_EQ(ride->bus->imageFile(), "bus2_23.png");
    const std::string trace = traceText();
    // The bus still drives and sounds; there is no jingle and no scene change.
    EXPECT_NE(trace.find("\"file\":\"bus_run.wav\""), std::string::npos);
    EXPECT_EQ(trace.find(".mp3"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"ev\":\"purge\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(OutsideOneToFour, UnknownDestination, ::testing::Values(0, 5, -1, 42));

// A stand-in for a destination's first scene.
class Arrival : public app::GameScene<Arrival> {
public:
    Arrival() : GameScene(app::PopupRules{}) {}
    bool init() override {
        if (!GameLayer::init()) return false;
        setName("Arrival");
        return true;
    }
};

using RideRoute = UnknownDestination;

TEST_F(RideRoute, RideFollowsTheDestinationsRouteOrWaits) {
    struct Case {
        int destination;
        app::Route route;
    };
    const Case cases[] = {{1, app::Route::GiftShop},
                          {2, app::Route::BusStop},
                          {3, app::Route::ServiceCentre},
                          {4, app::Route::BodyShop}};
    auto& director = frost::Director::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        const app::SceneMaker saved = app::routeTo(c.route);
        selectLayer = c.destination;
        for (bool filled : {false, true}) {
            app::setRoute(c.route, filled ? &Arrival::createScene : nullptr);
            director.reset();
            director.runWithScene(BusScene::createScene());
            // 5 s to the change, then the 1 s fade; one frame short of the change stays.
            for (int i = 0; i < 60 * 5 - 1; ++i) director.mainLoop(1.0f / 60);
            EXPECT_EQ(director.getRunningScene()->traceName(), "BusScene");
            for (int i = 0; i < 60 * 2; ++i) director.mainLoop(1.0f / 60);
            EXPECT_EQ(director.getRunningScene()->traceName(), filled ? "Arrival" : "BusScene")
                << (filled ? "filled" : "unfilled");
        }
        app::setRoute(c.route, saved);
    }
}

}  // namespace
