#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

// A layer that records the frame of every call of its two handlers.
class TimedLayer : public Layer {
public:
    bool init() override { return Layer::init(); }
    // The frame number is stored rather than the elapsed time, so tests can compare exactly,
    // without rounding. The counter has already moved on when timers run: a call in the very first
    // frame records 1.
    void tick(float) { ticks.push_back(Director::instance().frameCount()); }
    void tock(float) { tocks.push_back(Director::instance().frameCount()); }
    std::vector<unsigned long long> ticks, tocks;
};

class SchedulerTest : public EngineTest {
protected:
    // Must run before a test uses `layer`, and again after each Director reset, since it makes a
    // new scene and points `layer` at the new one. Returning the layer lets a test schedule in the
    // same expression.
    TimedLayer* start() {
        auto* scene = Scene::create();
        layer = createLayer<TimedLayer>();
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
        return layer;
    }
    TimedLayer* layer = nullptr;
};

using Frames = std::vector<unsigned long long>;

}  // namespace

// The frame is the delay times 60, but never less than 1: 0.3 s gives 18, while a delay of 0 and
// one of 1/60 s both fire in frame 1.
TEST_F(SchedulerTest, OnceFiresInTheFrameOfItsDelay) {
    struct Case {
        float delay;
        unsigned long long frame;
    } cases[] = {{0.0f, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {1.0f, 60}, {2.0f, 120}, {5.0f, 300}, {0.3f, 18}};
    for (const Case& c : cases) {
        Director::instance().reset();
        start()->scheduleOnce(&TimedLayer::tick, c.delay);
        // The 30 frames past the expected one would show a second call, as the whole list is
        // compared.
        frames(static_cast<int>(c.frame) + 30);
        EXPECT_EQ(layer->ticks, Frames{c.frame}) << "delay " << c.delay;
    }
}

// The first run comes after the delay, or after one interval if the delay is 0; the repeats follow
// one interval apart. With interval 0.1, repeat 3 and delay 1.0 that is frame 60, then 66, 72 and
// 78.
TEST_F(SchedulerTest, IntervalWithRepeatCallsRepeatPlusOneTimes) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        Frames want;
    } cases[] = {
        {0.5f, 2, 0.5f, {30, 60, 90}},   // three runs, the first after the delay
        {0.5f, 0, 0.0f, {30}},           // no delay: the first run after one interval
        {0.1f, 3, 1.0f, {60, 66, 72, 78}},
        {0.25f, 1, 2.0f, {120, 135}},
    };
    for (const Case& c : cases) {
        Director::instance().reset();
        start()->schedule(&TimedLayer::tick, c.interval, c.repeat, c.delay);
        frames(300);
        EXPECT_EQ(layer->ticks, c.want) << "interval " << c.interval << " repeat " << c.repeat;
        // Once its runs are used up the timer is gone, without an unschedule.
        EXPECT_FALSE(layer->isScheduled(&TimedLayer::tick));
    }
}

TEST_F(SchedulerTest, ForeverRunsUntilCancelled) {
    start()->schedule(&TimedLayer::tick, 0.25f);
    frames(60);
    EXPECT_EQ(layer->ticks, (Frames{15, 30, 45, 60}));
    layer->unschedule(&TimedLayer::tick);
    frames(60);
    EXPECT_EQ(layer->ticks.size(), 4u);
}

TEST_F(SchedulerTest, SchedulingAPendingHandlerKeepsItsTime) {
    start()->scheduleOnce(&TimedLayer::tick, 1.0f);
    frames(20);
    // Scheduling again, as drag handlers do on every move, neither restarts nor adds a call.
    for (int i = 0; i < 10; ++i) {
        // These calls come after frames 20 to 29. Had each restarted the delay, the handler would
        // fire at 29 + 60 = 89 instead of 60.
        layer->scheduleOnce(&TimedLayer::tick, 1.0f);
        frames(1);
    }
    frames(100);
    EXPECT_EQ(layer->ticks, Frames{60});
    // Once it has fired, the handler can be scheduled anew.
    layer->scheduleOnce(&TimedLayer::tick, 0.5f);
    // 20 + 10 + 100 = 130 frames have passed by now, so half a second more is frame 160.
    frames(40);
    EXPECT_EQ(layer->ticks, (Frames{60, 160}));
}

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    // Three runs every 0.5 s; a second call while pending must not restart the count.
    start()->schedule(&TimedLayer::tick, 0.5f, 2, 0.5f);
    frames(40);
    // One run (30) is already done. A restarted count would give runs beyond frame 90.
    layer->schedule(&TimedLayer::tick, 0.5f, 2, 0.5f);
    frames(200);
    EXPECT_EQ(layer->ticks, (Frames{30, 60, 90}));

    Director::instance().reset();
    start()->schedule(&TimedLayer::tick, 0.5f, 2, 0.5f);
    frames(30);  // first run at 30
    // Only the new interval is taken up, measured from the last run: 30 + 15 = 45, then 60. The
    // delay passed here is not waited for again, and the total stays at three runs.
    layer->schedule(&TimedLayer::tick, 0.25f, 2, 0.5f);
    frames(200);
    EXPECT_EQ(layer->ticks, (Frames{30, 45, 60}));
}

// Two timers share the target and two share the handler, yet all three count separately, and
// cancelling tock leaves both ticks in place.
TEST_F(SchedulerTest, TimersAreKeyedByTargetAndHandler) {
    start();
    auto* other = createLayer<TimedLayer>();
    layer->addChild(other);
    layer->scheduleOnce(&TimedLayer::tick, 0.5f);
    layer->scheduleOnce(&TimedLayer::tock, 0.25f);
    other->scheduleOnce(&TimedLayer::tick, 0.1f);
    EXPECT_EQ(Director::instance().scheduler().count(), 3u);
    layer->unschedule(&TimedLayer::tock);
    frames(60);
    EXPECT_EQ(layer->ticks, Frames{30});
    EXPECT_TRUE(layer->tocks.empty());
    EXPECT_EQ(other->ticks, Frames{6});
}

TEST_F(SchedulerTest, NamedTimersOfDifferentOwnersNeverMeet) {
    // Two parts of a node's code (pieces of a scene) each with a timer called "rearm", and the
    // node's own timer of that name: three timers, each on its own time.
    start();
    int a = 0, b = 0;  // stand for the two owners
    Frames fired[3];
    auto at = [](Frames& f) { return [&f](float) { f.push_back(Director::instance().frameCount()); }; };
    layer->scheduleOnce(at(fired[0]), 0.5f, &a, "rearm");
    layer->scheduleOnce(at(fired[1]), 0.25f, &b, "rearm");
    layer->scheduleOnce(at(fired[2]), 0.1f, "rearm");
    EXPECT_TRUE(layer->isScheduled(&a, "rearm"));
    EXPECT_TRUE(layer->isScheduled("rearm"));
    EXPECT_FALSE(layer->isScheduled(&a, "gate"));
    // One owner's pending timer keeps its time, whatever the others do.
    layer->scheduleOnce(at(fired[0]), 0.05f, &a, "rearm");
    layer->unschedule(&b, "rearm");
    frames(60);
    EXPECT_EQ(fired[0], Frames{30});
    EXPECT_TRUE(fired[1].empty());
    EXPECT_EQ(fired[2], Frames{6});
}

TEST_F(SchedulerTest, ATimerMadeDuringAFrameCountsFromTheNext) {
    start();
    // Made in frame 10 by another timer's handler: 0.5 s later is frame 40.
    layer->scheduleOnce(
        [this](float) { layer->scheduleOnce(&TimedLayer::tock, 0.5f); }, 10.0f / 60, "starter");
    frames(60);
    EXPECT_EQ(layer->tocks, Frames{40});
}

TEST_F(SchedulerTest, AHandlerMaySchedulesItselfAgainFromItsLastCall) {
    start();
    int calls = 0;
    // The function captures itself by reference, so it has to outlive the timers that call it. Its
    // key must be free again by the time it runs: a timer still pending would swallow the new
    // call, and `calls` would stop at 1.
    std::function<void(float)> again = [&](float) {
        if (++calls < 3) layer->scheduleOnce(again, 0.1f, "again");
    };
    layer->scheduleOnce(again, 0.1f, "again");
    frames(60);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, CleanupAndDestructionEndANodesTimers) {
    start();
    auto* child = createLayer<TimedLayer>();
    auto* grandchild = createLayer<TimedLayer>();
    layer->addChild(child);
    child->addChild(grandchild);
    child->scheduleOnce(&TimedLayer::tick, 0.5f);
    grandchild->schedule(&TimedLayer::tick, 0.1f);
    frames(1);
    child->removeFromParent();  // cleanup: both stop; the nodes die at the end of the frame
    frames(60);
    // The scheduler is asked instead of the layers, because both nodes are destroyed by now and
    // their `ticks` can't be read. Removal came after frame 1, before either timer was due (frames
    // 30 and 6).
    EXPECT_EQ(Director::instance().scheduler().count(), 0u);
}

TEST_F(SchedulerTest, AHandlerMayRemoveItsOwnNode) {
    start();
    auto* child = createLayer<TimedLayer>();
    layer->addChild(child);
    bool ranAfter = false;
    child->scheduleOnce(
        [&, child](float) {
            child->removeFromParent();
            child->setName("still alive");  // the node lives until the handler returns
            ranAfter = child->getName() == "still alive";
        },
        0.1f, "selfRemove");
    frames(10);
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(SchedulerTest, NoTimerFiresInTheBackgroundAndTimersResume) {
    start()->scheduleOnce(&TimedLayer::tick, 1.0f);
    frames(30);
    Director::instance().stopAnimation();
    // The frame counter goes on while stopped but the timer's time does not. 30 of its 60 frames
    // have run, so it fires at 30 + 600 + 30 = 660.
    frames(600);
    EXPECT_TRUE(layer->ticks.empty());
    Director::instance().startAnimation();
    frames(29);
    EXPECT_TRUE(layer->ticks.empty());
    frames(1);
    EXPECT_EQ(layer->ticks, Frames{660});
}

TEST_F(SchedulerTest, ATimerMadeByATouchCountsFromTheNextFrame) {
    start();
    auto l = std::make_unique<EventListenerTouch>();
    l->onTouchBegan = [this](Touch*, Event*) {
        // Touches follow the same rule as timers made by timers: the frame that handles the touch
        // does not count, so 10 + 30 = 40.
        layer->scheduleOnce(&TimedLayer::tock, 0.5f);
        return true;
    };
    Director::instance().eventDispatcher().addTouchListener(std::move(l), layer);
    frames(9);
    Director::instance().queueTouchBegan(1, {1, 1});
    frames(60);  // the touch is handled in frame 10
    EXPECT_EQ(layer->tocks, Frames{40});
}

TEST_F(SchedulerTest, ActionsAndTimersOfADestroyedNodeGoWithIt) {
    start();
    auto* child = createLayer<TimedLayer>();
    layer->addChild(child);
    child->schedule(&TimedLayer::tick, 0.1f);
    child->runAction(moveBy(5.0f, {100, 0}));
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    // Together with the 6 frames below, this makes 7, just past the first tick at frame 6; the
    // next would be at 12. The move takes 300 frames, so it is still running when the child is
    // released.
    frames(1);
    // Removed without cleanup: it keeps running until it is destroyed.
    child->retain();
    layer->removeChild(child, false);
    frames(6);
    EXPECT_EQ(child->ticks.size(), 1u);
    EXPECT_EQ(Director::instance().scheduler().count(), 1u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    // Gives up the last reference, which destroys the child. From here on only the scheduler and
    // the action manager may be asked, not the child.
    child->release();
    EXPECT_EQ(Director::instance().scheduler().count(), 0u);
    EXPECT_EQ(Director::instance().actionManager().count(), 0u);
}

TEST_F(SchedulerTest, ACallBackStartedByATouchRunsOneFrameLater) {
    start();
    unsigned long long touched = 0, called = 0;
    auto l = std::make_unique<EventListenerTouch>();
    l->onTouchBegan = [&](Touch*, Event*) {
        touched = Director::instance().frameCount();
        layer->runAction(callBack([&](Node* n) {
            EXPECT_EQ(n, layer);
            called = Director::instance().frameCount();
        }));
        return true;
    };
    Director::instance().eventDispatcher().addTouchListener(std::move(l), layer);
    frames(4);
    // Queued after frame 4, so it is handled in frame 5. The action it starts first runs in frame
    // 6. Both variables start at 0, which no frame here has, so a handler that never ran would
    // fail the checks.
    Director::instance().queueTouchBegan(1, {1, 1});
    frames(3);
    EXPECT_EQ(touched, 5u);
    EXPECT_EQ(called, 6u);
}
