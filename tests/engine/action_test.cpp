/*
 * Steps a scene frame by frame on the 1/60 s clock and checks what actions have done to their
 * nodes by an exact frame. Most tests take a node from the fixture, start actions on it, advance
 * with frames(n) and then compare the node's state, a frame number or the manager's count of live
 * actions. Since an action takes its first step in the frame after its start, a one-second action
 * started between frames ends on the 60th frame that follows. The later tests cover ownership:
 * nodes removed or freed while their actions run, handles that outlive an action, and clones.
 */
#include <functional>

#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

// Starts a scene only when a test first asks for a node, so a test can also set layer_ itself or
// work with a node outside any scene.
class ActionTest : public EngineTest {
protected:
    // A node kept alive by a running scene.
    Node* node() {
        // All nodes of one test share this layer, which holds the reference that keeps them alive.
        // A test that removes a node and looks at it afterwards must retain it first.
        if (!layer_) layer_ = startScene();
        Node* n = Node::create();
        layer_->addChild(n);
        return n;
    }
    ActionManager& manager() { return Director::instance().actionManager(); }
    Layer* layer_ = nullptr;
};

// One row of the end-state table. make is a factory because runAction takes ownership of the
// action, so each run needs a newly built one; setup puts the node in its start state before that.
struct EndCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<std::unique_ptr<Action>()> make;
    int frames;  // the frame on which it must be finished
    std::function<void(Node*)> expectEnd;
};

}  // namespace

// Every interval action takes exactly round(duration * 60) frames on the 1/60 s clock (counted from
// the frame after it was started), is still running one frame before, and lands on its exact end
// state; then the manager drops it.
TEST_F(ActionTest, IntervalActionsEndExactlyOnTheirEndStateOnTime) {
    // Targets of the sequence case, whose lambdas capture them by reference; they must stay in
    // scope until the loop below has run.
    const Vec2 a{300, 600}, b{512, 660};
    const std::vector<EndCase> cases = {
        {"moveTo", [](Node* n) { n->setPosition(1, 2); }, [] { return moveTo(1.0f, {100.3f, 50.7f}); }, 60,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, 50.7f)); }},
        {"moveBy", [](Node* n) { n->setPosition(5, 5); }, [] { return moveBy(0.5f, {10, -20}); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, -15)); }},
        {"sequence hands on left-over time", [](Node* n) { n->setPosition(0, 0); },
         [&] { return sequence(moveTo(0.8f, a), moveTo(0.2f, b)); }, 60,
         [&](Node* n) { EXPECT_EQ(n->getPosition(), b); }},
        {"jumpTo", [](Node* n) { n->setPosition(500, 200); }, [] { return jumpTo(0.2f, {612, 224}, 20, 1); }, 12,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(612, 224)); }},
        {"jumpBy", [](Node* n) { n->setPosition(10, 10); }, [] { return jumpBy(0.3f, {30, 0}, 10, 3); }, 18,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 10)); }},
        {"scaleTo uniform", [](Node* n) { n->setScale(0.5f, 2.0f); }, [] { return scaleTo(0.1f, 0.95f); }, 6,
         [](Node* n) {
             // The node starts at 0.5 by 2.0, so both axes have to be checked: one grows and the
             // other shrinks to the same value. The comparison is exact, as the last step must set
             // the end value itself and not a rounded sum of steps.
             EXPECT_EQ(n->getScaleX(), 0.95f);
             EXPECT_EQ(n->getScaleY(), 0.95f);
         }},
        {"scaleTo per axis", [](Node* n) { n->setScale(1, 0.5f); }, [] { return scaleTo(0.3f, 2, 3); }, 18,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 2.0f);
             EXPECT_EQ(n->getScaleY(), 3.0f);
         }},
        {"scaleBy", [](Node* n) { n->setScale(2); }, [] { return scaleBy(0.2f, 1.5f); }, 12,
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 3.0f); }},
        {"rotateTo the long way round lands on the angle", [](Node* n) { n->setRotation(360); },
         [] { return rotateTo(0.2f, 20); }, 12, [](Node* n) { EXPECT_EQ(n->getRotation(), 20.0f); }},
        {"rotateBy", [](Node* n) { n->setRotation(10); }, [] { return rotateBy(0.3f, 360); }, 18,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 370.0f); }},
        {"fadeOut", [](Node* n) { n->setOpacity(200); }, [] { return fadeOut(0.5f); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"fadeIn", [](Node* n) { n->setOpacity(0); }, [] { return fadeIn(0.25f); }, 15,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fadeTo", [](Node* n) { n->setOpacity(10); }, [] { return fadeTo(1.0f, 128); }, 60,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"spawn lasts as long as its longest part", [](Node* n) { n->setPosition(0, 0); },
         [] { return spawn(moveTo(0.5f, {50, 50}), rotateBy(1.0f, 90)); }, 60,
         [](Node* n) {
             // The move is over at frame 30 and must hold its end position while the rotation goes
             // on to frame 60.
             EXPECT_EQ(n->getPosition(), Vec2(50, 50));
             EXPECT_EQ(n->getRotation(), 90.0f);
         }},
        {"repeat restarts its action", [](Node* n) { n->setPosition(0, 0); },
         [] { return repeat(moveBy(0.1f, {1, 0}), 3); }, 18, [](Node* n) { EXPECT_EQ(n->getPosition().x, 3.0f); }},
        {"blink restores a shown node", [](Node* n) { n->setVisible(true); }, [] { return blink(0.5f, 3); }, 30,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"blink restores a hidden node", [](Node* n) { n->setVisible(false); }, [] { return blink(0.5f, 3); }, 30,
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"long sequence of short steps", [](Node* n) { n->setRotation(0); },
         [] {
             // Five steps of 0.2 s make 60 frames. Time lost or gained where one step hands over
             // to the next would add up here and shift the end by a frame.
             return sequence(rotateTo(0.2f, 20), rotateTo(0.2f, -20), rotateTo(0.2f, 20), rotateTo(0.2f, -20),
                             rotateTo(0.2f, 0));
         },
         60, [](Node* n) { EXPECT_EQ(n->getRotation(), 0.0f); }},
        {"ten seconds", [](Node* n) { n->setPosition(0, 0); }, [] { return moveBy(10.0f, {600, 0}); }, 600,
         [](Node* n) { EXPECT_EQ(n->getPosition().x, 600.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        c.setup(n);
        n->runAction(c.make());
        // Stops one frame short, so that the two counts below pin the end to a single frame: a 0.2
        // s action must still be there after 11 frames and gone after 12.
        frames(c.frames - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "finished early";
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "not finished on time";
        c.expectEnd(n);
    }
}

TEST_F(ActionTest, AnActionTakesItsFirstStepInTheFrameAfterItWasStarted) {
    Node* n = node();
    std::vector<unsigned long long> calledIn;
    auto& d = Director::instance();
    // Started at launch (frame 0): first step in frame 1, not at once.
    n->runAction(callBack([&](Node*) { calledIn.push_back(d.frameCount()); }));
    // Guards against runAction stepping the action itself; the list may fill only once a frame has
    // run.
    EXPECT_TRUE(calledIn.empty()) << "ran when it was started";
    frames(1);
    ASSERT_EQ(calledIn.size(), 1u);
    EXPECT_EQ(calledIn[0], 1u);

    // Started between frames K and K + 1 (after frame K's steps): first step in frame K + 1.
    calledIn.clear();
    // Frame 1 has already run, so this brings the count to 4 and the next call-back must report
    // frame 5.
    frames(3);
    n->runAction(callBack([&](Node*) { calledIn.push_back(d.frameCount()); }));
    frames(1);
    ASSERT_EQ(calledIn.size(), 1u);
    EXPECT_EQ(calledIn[0], 5u);

    // Started by a call-back during frame N: first step in frame N + 1.
    calledIn.clear();
    // The outer call-back notes its frame after starting the inner one. Were the inner one run at
    // once, both entries would hold the same frame and the check for a difference of one would
    // fail.
    n->runAction(callBack([&](Node* target) {
        target->runAction(callBack([&](Node*) { calledIn.push_back(d.frameCount()); }));
        calledIn.push_back(d.frameCount());
    }));
    frames(4);
    ASSERT_EQ(calledIn.size(), 2u);
    EXPECT_EQ(calledIn[1], calledIn[0] + 1);

    // Started by a touch handler or timer (before the actions of that frame): the same rule.
    calledIn.clear();
    // A timer with no delay runs ahead of the actions in its frame, so the new action could be
    // stepped in that same frame; it must still wait for the next one.
    n->scheduleOnce([&](float) {
        n->runAction(callBack([&](Node*) { calledIn.push_back(d.frameCount()); }));
        calledIn.push_back(d.frameCount());
    }, 0, "start");
    // More frames than needed, so that the size check also catches a call-back that runs twice.
    frames(5);
    ASSERT_EQ(calledIn.size(), 2u);
    EXPECT_EQ(calledIn[1], calledIn[0] + 1);
}

// The same length by an action and by a timer ends in the same frame, wherever both were started:
// at launch, between frames, in a touch handler or in a timer.
TEST_F(ActionTest, AnActionAndATimerOfOneLengthStartedTogetherEndTogether) {
    auto& d = Director::instance();
    std::vector<unsigned long long> moved, timed;
    // Records the frame in which each of the two ends. The timer uses the same key every time,
    // which works because each round is given more than the 30 frames it needs before the next one
    // starts.
    auto startBoth = [&](Node* n) {
        n->runAction(sequence(moveBy(0.5f, {10, 0}), callBack([&](Node*) { moved.push_back(d.frameCount()); })));
        n->scheduleOnce([&](float) { timed.push_back(d.frameCount()); }, 0.5f, "half");
    };
    Node* n = node();
    startBoth(n);  // launch
    frames(40);
    startBoth(n);  // between frames
    frames(40);
    // The 0.1 s timer fires 6 frames after frame 80, in frame 86, and the pair it starts ends 30
    // frames later, in 116.
    n->scheduleOnce([&](float) { startBoth(n); }, 0.1f, "fromTimer");
    frames(50);
    auto touch = std::make_unique<EventListenerTouch>();
    touch->onTouchBegan = [&](Touch*, Event*) {
        startBoth(n);
        return true;
    };
    d.eventDispatcher().addTouchListener(std::move(touch), n);
    // Queued after frame 130, so the touch is handled in frame 131 and the pair ends in frame 161.
    d.queueTouchBegan(1, {0, 0});
    frames(40);
    // Launch at 0 gives 30, the start after frame 40 gives 70, the timer in 86 gives 116 and the
    // touch in 131 gives 161.
    EXPECT_EQ(moved, (std::vector<unsigned long long>{30, 70, 116, 161}));
    EXPECT_EQ(timed, moved);
}

TEST_F(ActionTest, InstantActionsActOnTheirFirstStepWithTheirNode) {
    Node* n = node();
    Node* seen = nullptr;
    n->runAction(hide());
    // Started separately from hide(), so both are first steps of their own; the call-back must be
    // handed the node it runs on.
    n->runAction(callBack([&](Node* t) { seen = t; }));
    frames(2);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(seen, n);
    n->runAction(show());
    frames(2);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroLengthStepsInASequenceAllHappenInOneFrame) {
    Node* n = node();
    int calls = 0;
    // The first call-back, the zero-length move and the second call-back use up no time, so all
    // three happen in frame 1 and the half-second move still gets that whole frame: x goes from 7
    // to about 7 + 93 / 30 = 10.1.
    n->runAction(sequence(callBack([&](Node*) { ++calls; }), moveTo(0, {7, 8}), callBack([&](Node*) { ++calls; }),
                          moveTo(0.5f, {100, 8}), callBack([&](Node*) { ++calls; })));
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_GT(n->getPosition().x, 7.0f);  // the move got the whole first step
    // Brings the move to 29 of its 30 frames, where the last call-back must not have come yet.
    frames(28);
    EXPECT_EQ(calls, 2);
    frames(1);
    EXPECT_EQ(calls, 3);  // the last call-back comes in the frame the move ends
    EXPECT_EQ(n->getPosition(), Vec2(100, 8));
}

TEST_F(ActionTest, JumpsHopWithTheirHeight) {
    struct Case {
        int jumps;
        int frame;  // of 60 in a one-second jump
        float y;
    };
    // Each hop is a parabola, height * 4 * f * (1 - f), with f the part of the current hop that is
    // done. One jump at frame 15 has f = 0.25 and gives 100 * 4 * 0.25 * 0.75 = 75; two jumps at
    // frame 30 are between hops, at 0.
    const std::vector<Case> cases = {{1, 30, 100}, {1, 15, 75}, {2, 15, 100}, {2, 30, 0}, {3, 10, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps, frame " << c.frame);
        Node* n = node();
        n->setPosition(0, 0);
        n->runAction(jumpBy(1.0f, {60, 0}, 100, c.jumps));
        frames(c.frame);
        EXPECT_NEAR(n->getPosition().y, c.y, 0.01f);
        // The 60 units take 60 frames, so x equals the frame number however many hops there are.
        EXPECT_NEAR(n->getPosition().x, c.frame, 0.01f);
    }
}

TEST_F(ActionTest, RotateToTakesTheShortWay) {
    struct Case {
        float from, to, half;
    };
    // half is the angle midway along the shorter turn. From 350 to 10 that is +20 degrees, so 360
    // at half time; from -170 to 170 it is -20, so -180. From 720, two full turns count as 0 and
    // the node turns +20, passing 730.
    const std::vector<Case> cases = {{350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {-170, 170, -180}, {720, 20, 730}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = node();
        n->setRotation(c.from);
        n->runAction(rotateTo(1.0f, c.to));
        frames(30);
        EXPECT_NEAR(n->getRotation(), c.half, 0.01f);
        frames(30);
        // The node ends on the angle asked for, not on an equal one a full turn away: from 350 the
        // turn runs up towards 370 but must finish at 10.
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacity) {
    struct Case {
        uint8_t from;
        bool in;
        int half;
    };
    // Fading in from 100 covers the remaining 155, so half time is 177.5, rounded to 178; fading
    // out from 100 gives 50. A start that already equals the end stays where it is.
    const std::vector<Case> cases = {{100, true, 178}, {255, true, 255}, {100, false, 50}, {0, false, 0}};
    for (const auto& c : cases) {
        Node* n = node();
        n->setOpacity(c.from);
        n->runAction(c.in ? fadeIn(1.0f) : fadeOut(1.0f));
        frames(30);
        // The cast makes the message print a number, since a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(n->getOpacity(), c.half) << int(c.from) << (c.in ? " in" : " out");
    }
}

TEST_F(ActionTest, BlinkTogglesCountTimesAndRestoresVisibility) {
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible ? "shown at start" : "hidden at start");
        Node* n = node();
        n->setVisible(startVisible);
        n->runAction(blink(1.0f, 3));
        // Counts changes by comparing each frame with the one before. Seeding last with the state
        // at the start means a change in the very first frame is counted too.
        int hides = 0, shows = 0;
        bool last = n->isVisible();
        for (int i = 0; i < 60; ++i) {
            frames(1);
            bool v = n->isVisible();
            if (last && !v) ++hides;
            if (!last && v) ++shows;
            last = v;
        }
        EXPECT_EQ(n->isVisible(), startVisible);
        EXPECT_EQ(shows, 3);
        EXPECT_EQ(hides, 3);  // hidden at start: the last one is the restore
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RepeatForeverRestartsFromTheCurrentState) {
    Node* n = node();
    int laps = 0;
    n->runAction(repeatForever(sequence(moveBy(0.5f, {10, 0}), callBack([&](Node*) { ++laps; }))));
    // Four laps of 30 frames fit only if no frame is lost between laps, and 40 units come out only
    // if each moveBy starts from where the last one ended.
    frames(120);
    EXPECT_EQ(laps, 4);
    EXPECT_EQ(n->getPosition().x, 40.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    // The hint pulse: each lap after the first starts already enlarged.
    Node* h = node();
    // One lap is 12 + 30 + 12 = 54 frames. The first lap grows from 1.0, but the next starts at
    // 1.1, so its growing step has nothing to change and the node rests at 1.1 for 12 frames.
    h->runAction(repeatForever(sequence(scaleTo(0.2f, 1.1f), scaleTo(0.5f, 1.0f), scaleTo(0.2f, 1.1f))));
    frames(54);  // exactly one lap
    EXPECT_EQ(h->getScale(), 1.1f);
    frames(6);
    EXPECT_EQ(h->getScale(), 1.1f);
    // Now 21 frames into the second lap, 9 of them in the 30-frame shrink, so the scale is near
    // 1.07.
    frames(15);
    EXPECT_LT(h->getScale(), 1.1f);
}

TEST_F(ActionTest, RepeatForeverOfNothingRunsOnceAFrame) {
    Node* n = node();
    int calls = 0;
    // The repeated action has no length, so a repeat that tried to fill the frame's time with laps
    // would never return; one lap per frame is the rule.
    n->runAction(repeatForever(callBack([&](Node*) { ++calls; })));
    frames(10);
    EXPECT_EQ(calls, 10);
    n->stopAllActions();
    frames(3);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionTest, ACallBackMayRemoveItsNodeMidStep) {
    Node* n = node();
    n->retain();  // to look at it afterwards
    n->runAction(sequence(callBack([](Node* t) { t->removeFromParent(); }), moveTo(0, {5, 5})));
    // A second action on the same node, which the removal in the first one must drop as well;
    // otherwise it would go on moving the retained node.
    n->runAction(moveTo(1.0f, {100, 100}));
    frames(2);
    // The node's actions went with it; the rest of the step touched a live node.
    EXPECT_EQ(manager().countFor(n), 0u);
    EXPECT_EQ(n->getParent(), nullptr);
    // Only the reference taken above is left, which shows that the layer and the action step have
    // let go of theirs.
    EXPECT_EQ(n->referenceCount(), 1u);
    frames(5);
    EXPECT_NE(n->getPosition(), Vec2(100, 100));
    n->release();

    // Removing the last reference mid-step frees it only after the step (ASan checks the rest).
    Node* m = node();
    int ran = 0;
    // This node is not retained, so the removal gives up the layer's reference while the sequence
    // is still in its step. The second call-back must run all the same, on a node that is still
    // alive.
    m->runAction(sequence(callBack([](Node* t) { t->removeFromParent(); }), callBack([&](Node* t) {
                              t->setPosition(1, 1);
                              ++ran;
                          })));
    // From here m may point to a freed node, so only the counter and the manager are checked.
    frames(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(manager().count(), 0u);
}

TEST_F(ActionTest, ACallBackMayStopAndStartActionsOnItsNode) {
    Node* n = node();
    Node* other = node();
    int otherSteps = 0;
    // Stops the action that is being stepped, drops another node's action that has not had its
    // turn in this frame, and adds a new one, all while the manager is going through its list.
    n->runAction(callBack([&](Node* t) {
        t->stopAllActions();
        other->removeFromParent();  // its actions come later in the list
        t->runAction(moveTo(0.1f, {9, 9}));
    }));
    n->runAction(moveTo(5.0f, {1000, 0}));
    other->runAction(repeatForever(callBack([&](Node*) { ++otherSteps; })));
    frames(1);
    // The removed node's action was due later in this same frame and must be skipped.
    EXPECT_EQ(otherSteps, 0);
    // Just the new move remains: the call-back has ended and the five-second move was stopped
    // before its first step.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));  // the new move waits for the next frame
    // The 0.1 s move needs exactly these 6 frames.
    frames(6);
    EXPECT_EQ(n->getPosition(), Vec2(9, 9));
    EXPECT_EQ(manager().count(), 0u);
}

TEST_F(ActionTest, ADestroyedNodeTakesItsActionsWithIt) {
    Node* n = Node::create();
    // A created node belongs to the pool until the next frame, and this one has no parent to hold
    // it, so the test takes its own reference.
    n->retain();
    n->runAction(moveTo(1.0f, {1, 1}));
    n->runAction(repeatForever(rotateBy(1.0f, 10)));
    EXPECT_EQ(manager().count(), 2u);
    frames(1);  // the pool drops its reference; ours keeps the node
    // The last reference goes here, and the actions must leave the manager at once, not at the
    // next step.
    n->release();
    EXPECT_EQ(manager().count(), 0u);
    // Runs on after the node is gone, so that an action left behind would be stepped on freed
    // memory and show up.
    frames(3);
}

TEST_F(ActionTest, StopActionRemovesOnlyThatOne) {
    Node* n = node();
    ActionHandle move = n->runAction(moveTo(1.0f, {60, 0}));
    n->runAction(rotateBy(1.0f, 60));
    frames(10);
    n->stopAction(move);
    frames(10);
    // The move makes one unit a frame and stops after 10, while the rotation makes one degree a
    // frame and goes on through all 20.
    EXPECT_NEAR(n->getPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(n->getRotation(), 20.0f, 1e-3f);
}

TEST_F(ActionTest, HandleKnowsWhenItsActionHasEndedHoweverItEnds) {
    Node* n = node();
    // An empty handle counts as ended, and every use of it, including stopAction, must do nothing.
    ActionHandle none;
    EXPECT_FALSE(none.running());
    EXPECT_EQ(none.get(), nullptr);
    n->stopAction(none);  // harmless

    ActionHandle done = n->runAction(moveTo(0.5f, {10, 0}));
    ActionHandle stopped = n->runAction(rotateBy(1.0f, 60));
    ASSERT_TRUE(done.running());
    EXPECT_NE(done.get(), nullptr);
    // Half a second is 30 frames, so the handle must still report running at 29 and turn false
    // with the step that ends the action.
    frames(29);
    EXPECT_TRUE(done.running());
    frames(1);  // its last step
    EXPECT_FALSE(done.running());
    EXPECT_EQ(done.get(), nullptr);
    EXPECT_TRUE(stopped);
    // Stopped after 30 of its 60 frames, so the handle goes false because of the stop and not
    // because the action ran out.
    n->stopAction(stopped);
    EXPECT_FALSE(stopped.running());
    n->stopAction(stopped);  // stopping an ended action again is harmless

    // An action that stops itself from its own call-back, and one whose node goes away.
    ActionHandle self;
    // The call-back captures self by reference and runs in the next frame, by which time the
    // assignment has filled it. Without the stop, the wait would keep the sequence running for
    // another second.
    self = n->runAction(sequence(callBack([&](Node* t) { t->stopAction(self); }), wait(1.0f)));
    frames(1);
    EXPECT_FALSE(self.running());
    Node* lone = Node::create();
    lone->retain();
    ActionHandle all = lone->runAction(repeatForever(scaleBy(1.0f, 1.1f)));
    // Lets the pool drop its reference, so that the release below is the one that destroys the
    // node.
    frames(2);
    EXPECT_TRUE(all.running());
    lone->release();  // the node dies: its actions go with it
    EXPECT_FALSE(all.running());
    EXPECT_EQ(all.get(), nullptr);
}

TEST_F(ActionTest, AnimateShowsEachPictureOnItsFrameAndKeepsTheSize) {
    // The sprite's own picture has another size than the animation's, so the size check at the end
    // can tell whether a change of picture resized it.
    writePng("first.png", 40, 30);
    for (int i = 1; i <= 3; ++i) writePng("pic_" + std::to_string(i) + ".png", 64, 64);
    layer_ = startScene();
    Sprite* s = Sprite::create("first.png");
    layer_->addChild(s);
    Animation* anim = Animation::create({"pic_1.png", "pic_2.png", "pic_3.png"}, 0.1f);
    s->runAction(animate(anim));
    // Starting the animation must not change the picture yet; the first one appears with the first
    // step.
    EXPECT_EQ(s->imageFile(), "first.png");
    struct Step {
        int frames;
        const char* file;
    };
    // Frame k of the animation is the k-th step; picture i from i * 0.1 s on.
    frames(1);
    EXPECT_EQ(anim->referenceCount(), 1u);  // the pool let go; the action holds it
    EXPECT_EQ(s->imageFile(), "pic_1.png");
    // Each picture lasts 0.1 s, or 6 frames, so the changes fall on frames 6 and 12. The running
    // totals are 5, 6, 11, 12, 18 and 48: the frame before and the frame of each change, the end,
    // and well after it, when the last picture stays.
    const std::vector<Step> steps = {{4, "pic_1.png"}, {1, "pic_2.png"}, {5, "pic_2.png"},
                                     {1, "pic_3.png"}, {6, "pic_3.png"}, {30, "pic_3.png"}};
    int at = 1;
    for (const auto& st : steps) {
        frames(st.frames);
        at += st.frames;
        EXPECT_EQ(s->imageFile(), st.file) << "after " << at << " frames";
    }
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ClonesRunOnTheirOwn) {
    Node* a = node();
    Node* b = node();
    ActionPtr seq = sequence(moveBy(0.5f, {10, 0}), rotateBy(0.5f, 90));
    // Cloned before the original is moved into runAction, which leaves seq empty.
    b->runAction(seq->clone());
    a->runAction(std::move(seq));
    // The first half ends for both nodes in the same frame; progress shared between the two copies
    // would put one of them ahead or leave it short.
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    frames(30);
    EXPECT_EQ(a->getRotation(), 90.0f);
    EXPECT_EQ(b->getRotation(), 90.0f);
}
