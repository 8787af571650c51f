// Which finger is the game's one touch: the first down leads, a finger resting still gives way.
#include <cstdio>
#include <string>
#include <vector>

#include "fixture.h"
#include "frost/touch_lead.h"
#include "recorder.h"

namespace {

using namespace frost;


class TouchLeadTest : public frost_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        seen_ = createLayer<frost_test::Recorder>();
        scene->addChild(seen_);
        Director::instance().runWithScene(scene);
        frames(1);
    }
    std::vector<std::string> frame() {
        seen_->seen.clear();
        frames(1);
        return seen_->seen;
    }
    frost_test::Recorder* seen_ = nullptr;
};

using Lines = std::vector<std::string>;

// One finger (1) goes down at (100, 100) at 0 s and does what `lead` says; a second finger (2)
// goes down at (500, 300) at `second`.
struct Case {
    const char* what;
    std::vector<std::pair<double, Vec2>> leadMoves;  // (time, point)
    double second;
    bool takesOver;
};

TEST_F(TouchLeadTest, AStillFingerGivesWayAndAMovingOneKeepsTheLead) {
    const Case cases[] = {
        {"resting a moment", {}, 0.6, true},
        {"too short a rest", {}, 0.3, false},
        {"a hand's small tremble is still", {{0.2, {103, 98}}, {0.4, {96, 104}}}, 0.55, true},
        {"a finger that moves keeps the lead", {{0.3, {140, 100}}, {0.6, {180, 100}}}, 0.9, false},
        {"moving, then resting", {{0.3, {140, 100}}}, 0.85, true},
        {"at the very moment it may", {}, TouchLead::kRestSeconds, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchLead lead;
        lead.down(1, {100, 100}, 0);
        Vec2 last{100, 100};
        for (auto& m : c.leadMoves) {
            lead.move(1, m.second, m.first);
            last = m.second;
        }
        frame();
        lead.down(2, {500, 300}, c.second);
        char cancelled[64];
        std::snprintf(cancelled, sizeof cancelled, "cancelled %.0f %.0f", last.x, last.y);
        if (c.takesOver) {
            EXPECT_EQ(frame(), (Lines{cancelled, "began 500 300"}));
            EXPECT_EQ(lead.lead(), 2);
            // The one that gave way is nothing to the game any more; the new one is everything.
            lead.move(1, {10, 10}, c.second + 0.1);
            lead.up(1, {10, 10}, c.second + 0.2);
            lead.move(2, {520, 300}, c.second + 0.1);
            lead.up(2, {520, 310}, c.second + 0.2);
            EXPECT_EQ(frame(), (Lines{"moved 520 300", "ended 520 310"}));
        } else {
            EXPECT_EQ(frame(), Lines{});
            EXPECT_EQ(lead.lead(), 1);
            lead.move(2, {520, 300}, c.second + 0.1);
            lead.up(2, {520, 300}, c.second + 0.2);
            lead.up(1, {200, 100}, c.second + 0.2);
            EXPECT_EQ(frame(), Lines{"ended 200 100"});
        }
        EXPECT_FALSE(lead.hasLead());
    }
}

// Stillness is measured in design points, so a small screen's few points are a real move.
TEST_F(TouchLeadTest, StillnessFollowsTheScreenSize) {
    TouchLead lead;
    lead.setPoints({512, 384});  // 8 points here are 16 design points
    lead.down(1, {100, 100}, 0);
    lead.move(1, {108, 100}, 0.4);
    lead.down(2, {300, 300}, 0.7);
    frame();
    EXPECT_EQ(lead.lead(), 1) << "a move of 16 design points counted as still";
    lead.setPoints({2048, 1536});  // and 8 points there are 4
    lead.move(1, {116, 100}, 0.8);
    lead.down(2, {300, 300}, 1.0);
    EXPECT_EQ(lead.lead(), 2) << "a move of 4 design points stopped the rest";
}

TEST_F(TouchLeadTest, CancellingTheLeadFreesIt) {
    TouchLead lead;
    lead.down(1, {100, 100}, 0);
    lead.move(1, {120, 100}, 0.1);
    lead.cancel(2);  // not the lead: nothing
    lead.cancel(1);
    EXPECT_EQ(frame(), (Lines{"began 100 100", "moved 120 100", "cancelled 120 100"}));
    lead.down(3, {50, 60}, 0.2);
    lead.cancelAll();
    lead.cancelAll();
    EXPECT_EQ(frame(), (Lines{"began 50 60", "cancelled 50 60"}));
}

}  // namespace
