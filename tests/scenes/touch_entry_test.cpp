// The touch entry every scene shares: the step for every touch first, the game's tests only
// while touchActive (read after that first step), the step for every touch after them, the
// exit popup's buttons last; every touch is claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "frost/frost.h"

namespace {

class Recorder : public app::GameScene<Recorder> {
public:
    Recorder() : GameScene(app::PopupRules{}) {}
    bool init() override {
        if (!GameLayer::init()) return false;
        touchActive = true;
        buildExitPopup();
        registerListeners();
        return true;
    }
    void beforeGameTouch(frost::Touch*) override {
        steps.push_back("before");
        if (unlockFirst) touchActive = true;  // e.g. a menu's close button gives touches back
    }
    void gameTouchBegan(frost::Touch*) override { steps.push_back("game"); }
    void anyTouchBegan(frost::Touch*) override { steps.push_back("any"); }
    void onTouchEnded(frost::Touch*, frost::Event*) override { steps.push_back("ended"); }

    std::vector<std::string> steps;
    bool unlockFirst = false;
};

class TouchEntry : public ::testing::Test {
protected:
    void SetUp() override {
        auto& director = frost::Director::instance();
        director.reset();
        director.runWithScene(Recorder::createScene());
        scene = dynamic_cast<Recorder*>(director.getRunningScene()->getChildren().front());
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        frost::Director::instance().reset();
        frost::AutoreleasePool::instance().drain();
    }
    void tap(frost::Vec2 p) {
        auto& director = frost::Director::instance();
        director.queueTouchBegan(1, p);
        director.mainLoop(1.0f / 60);
        director.queueTouchEnded(1, p);
        director.mainLoop(1.0f / 60);
    }
    Recorder* scene = nullptr;
};

TEST_F(TouchEntry, StepsRunInOrderAndTheGameOnlyWhileTouchActive) {
    using Steps = std::vector<std::string>;
    tap({100, 100});
    EXPECT_EQ(scene->steps, (Steps{"before", "game", "any", "ended"}));

    scene->steps.clear();
    scene->touchActive = false;
    tap({100, 100});  // claimed all the same: the end still arrives
    EXPECT_EQ(scene->steps, (Steps{"before", "any", "ended"}));

    scene->steps.clear();
    scene->unlockFirst = true;  // the first step's write counts for this very touch
    tap({100, 100});
    EXPECT_EQ(scene->steps, (Steps{"before", "game", "any", "ended"}));
}

TEST_F(TouchEntry, PopupButtonsAnswerLastWhateverTouchActiveSays) {
    auto& director = frost::Director::instance();
    director.queueKeyReleased(frost::KeyCode::Back);  // opens the popup: touchActive off
    for (int i = 0; i < 30; ++i) director.mainLoop(1.0f / 60);
    ASSERT_FALSE(scene->touchActive);
    frost::Size s = scene->notNowButton->getContentSize();
    frost::Vec2 notNow = scene->notNowButton->convertToWorldSpace({s.width / 2, s.height / 2});
    scene->steps.clear();
    tap(notNow);
    EXPECT_EQ(scene->steps, (std::vector<std::string>{"before", "any", "ended"}));
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(scene->touchActive);  // not-now ran (a frame after the touch) and gave them back
}

}  // namespace
