/*
 * Touches and keys queued on the director are delivered to listeners attached to scene nodes, and
 * these tests pin down who hears them and in what order. The touch listeners built by the fixture
 * append "name:phase" to one shared log, so comparing that log checks both the receivers and the
 * sequence. Queuing alone delivers nothing: a frame has to run before the log is looked at.
 * Listeners belong to nodes, so adding, removing or reordering nodes changes who is asked.
 */
#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

class EventTest : public EngineTest {
protected:
    // A touch listener on `node` that records what it hears as "name:phase".
    EventListenerTouch* listen(Node* node, const std::string& name, bool claim, bool swallow = true) {
        auto l = std::make_unique<EventListenerTouch>();
        l->swallowTouches = swallow;
        // The name is captured by value because the listener outlives this call. The returned
        // claim decides whether the moved and ended handlers below are ever called for that touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            heard.push_back(name + ":ended");
            lastEnd = t->getLocation();
        };
        // The dispatcher takes ownership; the pointer handed back is only borrowed.
        return Director::instance().eventDispatcher().addTouchListener(std::move(l), node);
    }
    // All three events are queued before the single frame, so a whole touch is heard in one go.
    // The move already goes to `up`, so the end arrives at the same place as the last move.
    void touch(int id, Vec2 down, Vec2 up) {
        auto& d = Director::instance();
        d.queueTouchBegan(id, down);
        d.queueTouchMoved(id, up);
        d.queueTouchEnded(id, up);
        frames(1);
    }
    std::vector<std::string> heard;
    // Where the latest heard end was, whichever listener heard it. Clearing `heard` does not reset
    // it.
    Vec2 lastEnd;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(EventTest, TheNodeDrawnOnTopIsAskedFirst) {
    Layer* layer = startScene();
    Node* below = Node::create();
    Node* above = Node::create();
    Node* inner = Node::create();
    layer->addChild(above, 2);
    layer->addChild(below, 1);
    below->addChild(inner);  // drawn after `below` but before `above`
    // Nobody claims, so swallowing never comes into play and the question travels all the way down
    // to the layer, which shows the full order.
    listen(layer, "layer", false);
    listen(below, "below", false);
    listen(inner, "inner", false);
    listen(above, "above", false);
    touch(1, {5, 5}, {6, 6});
    EXPECT_EQ(heard, (Heard{"above:began", "inner:began", "below:began", "layer:began"}));
}

TEST_F(EventTest, AClaimedTouchFollowsOnlyItsClaimer) {
    Layer* layer = startScene();
    Node* top = Node::create();
    layer->addChild(top);
    listen(layer, "layer", true);
    listen(top, "top", false);
    touch(1, {5, 5}, {50, 60});
    EXPECT_EQ(heard, (Heard{"top:began", "layer:began", "layer:moved", "layer:ended"}));
    EXPECT_EQ(lastEnd, (Vec2{50, 60}));

    // Swallowed: the layer under a claiming, swallowing node never hears it.
    heard.clear();
    // The declining listener has to go first, or it would stay on the node beside the new one and
    // log a second "top:began".
    Director::instance().eventDispatcher().removeListenersFor(top);
    listen(top, "top", true, true);
    touch(2, {5, 5}, {6, 6});
    EXPECT_EQ(heard, (Heard{"top:began", "top:moved", "top:ended"}));
}

TEST_F(EventTest, UnclaimedTouchesGetNoMovesOrEnds) {
    Layer* layer = startScene();
    listen(layer, "layer", false);
    touch(1, {5, 5}, {6, 6});
    // Neither finger 9, which has no began, nor finger 1, which was declined, may add to the log:
    // one began is all that remains.
    Director::instance().queueTouchMoved(9, {1, 1});  // never began
    Director::instance().queueTouchEnded(9, {1, 1});
    frames(1);
    EXPECT_EQ(heard, Heard{"layer:began"});
}

TEST_F(EventTest, WithoutSwallowingLowerListenersAreAskedToo) {
    Layer* layer = startScene();
    Node* top = Node::create();
    layer->addChild(top);
    listen(layer, "layer", true);
    listen(top, "top", true, false);
    touch(1, {5, 5}, {6, 6});
    // Both listeners claimed the touch, so each phase goes to the top node and then to the layer
    // before the next phase starts.
    EXPECT_EQ(heard, (Heard{"top:began", "layer:began", "top:moved", "layer:moved", "top:ended", "layer:ended"}));
}

TEST_F(EventTest, OnlyNodesOfTheRunningSceneHearTouches) {
    Layer* layer = startScene();
    Node* loose = Node::create();
    // No parent holds this node, so the test keeps its own reference until the release at the end.
    loose->retain();
    listen(loose, "loose", true);
    Node* child = Node::create();
    layer->addChild(child);
    listen(child, "child", false);
    // Retained before the removal, because the parent's reference goes away with it.
    child->retain();
    layer->removeChild(child, false);  // off the scene but still listening
    listen(layer, "layer", true);
    touch(1, {5, 5}, {6, 6});
    EXPECT_EQ(heard, (Heard{"layer:began", "layer:moved", "layer:ended"}));
    loose->release();
    child->release();
}

TEST_F(EventTest, RemovalDuringDispatchIsSafe) {
    Layer* layer = startScene();
    Node* a = Node::create();
    Node* b = Node::create();
    layer->addChild(a, 2);
    layer->addChild(b, 1);
    listen(layer, "layer", true);
    listen(b, "b", false);
    // a's handler removes b (and its listener) and then itself, in the middle of the dispatch.
    auto l = std::make_unique<EventListenerTouch>();
    // The node with the higher order is asked first, so b is removed just before its turn and must
    // not be heard. After the two removals the handler touches none of its captures; it only
    // returns a constant.
    l->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("a:began");
        b->removeFromParent();
        a->removeFromParent();
        return false;
    };
    Director::instance().eventDispatcher().addTouchListener(std::move(l), a);
    touch(1, {5, 5}, {6, 6});
    EXPECT_EQ(heard, (Heard{"a:began", "layer:began", "layer:moved", "layer:ended"}));
    // Three listeners were added; those of a and b went with their nodes, which leaves the
    // layer's.
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 1u);
}

TEST_F(EventTest, AClaimerThatGoesAwayHearsNoMore) {
    Layer* layer = startScene();
    Node* a = Node::create();
    layer->addChild(a);
    listen(a, "a", true);
    auto& d = Director::instance();
    d.queueTouchBegan(1, {1, 1});
    // This frame has to run before the removal, so that the claim is already held when the node
    // goes.
    frames(1);
    a->removeFromParent();
    d.queueTouchMoved(1, {2, 2});
    d.queueTouchEnded(1, {2, 2});
    frames(1);
    EXPECT_EQ(heard, Heard{"a:began"});
}

TEST_F(EventTest, OneFingerAtATimeIgnoresTheOthersUntilTheyLift) {
    Layer* layer = startScene();
    listen(layer, "layer", true);
    auto& d = Director::instance();
    d.eventDispatcher().setSingleTouch(true);
    d.queueTouchBegan(0, {1, 1});
    d.queueTouchBegan(1, {2, 2});  // while 0 is down: nobody hears it, nor its moves and end
    d.queueTouchMoved(1, {3, 3});
    d.queueTouchMoved(0, {4, 4});
    d.queueTouchEnded(0, {5, 5});
    d.queueTouchMoved(1, {6, 6});  // still the ignored finger, although 0 has lifted
    d.queueTouchEnded(1, {7, 7});
    d.queueTouchBegan(1, {8, 8});  // a new touch, with nothing else down
    d.queueTouchEnded(1, {9, 9});
    frames(1);
    // Finger 0 gives began, the move to (4, 4) and ended; the second began and ended are finger
    // 1's new touch, which has no move. A leak from the ignored finger would show as an extra
    // entry.
    EXPECT_EQ(heard, (Heard{"layer:began", "layer:moved", "layer:ended", "layer:began", "layer:ended"}));
    EXPECT_EQ(lastEnd, (Vec2{9, 9}));
    // Without the rule, both fingers are heard.
    heard.clear();
    d.eventDispatcher().setSingleTouch(false);
    d.queueTouchBegan(0, {1, 1});
    d.queueTouchBegan(1, {2, 2});
    d.queueTouchEnded(1, {2, 2});
    d.queueTouchEnded(0, {1, 1});
    frames(1);
    EXPECT_EQ(heard, (Heard{"layer:began", "layer:began", "layer:ended", "layer:ended"}));
}

TEST_F(EventTest, EveryKeyListenerOfTheRunningSceneGetsKeyReleases) {
    Layer* layer = startScene();
    Node* child = Node::create();
    layer->addChild(child);
    std::vector<std::string> keys;
    // The cast gives both entries of the braced list the same type, which the loop needs to deduce
    // it.
    for (Node* n : {static_cast<Node*>(layer), child}) {
        auto l = std::make_unique<EventListenerKeyboard>();
        std::string who = n == layer ? "layer" : "child";
        l->onKeyReleased = [&keys, who](KeyCode k, Event*) { keys.push_back(who + ":" + keyCodeName(k)); };
        Director::instance().eventDispatcher().addKeyListener(std::move(l), n);
    }
    Director::instance().queueKeyPressed(KeyCode::Back);  // presses are not releases
    Director::instance().queueKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"child:back", "layer:back"}));
    child->removeFromParent();
    Director::instance().queueKeyReleased(KeyCode::Escape);
    frames(1);
    EXPECT_EQ(keys.back(), "layer:escape");
    // Two entries came from Back and one from Escape, as the removed child no longer hears keys.
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(EventTest, KeyNames) {
    struct Case {
        const char* name;
        KeyCode code;
        bool known;
    } cases[] = {{"back", KeyCode::Back, true}, {"BACK", KeyCode::Back, true}, {"Escape", KeyCode::Escape, true},
                 {"space", KeyCode::Space, true}, {"q", KeyCode::Unknown, false}, {"", KeyCode::Unknown, false}};
    for (const Case& c : cases) {
        // Preset to the opposite of what is expected, so the check passes only if the call really
        // writes the flag: for "q" it starts true and must come back false.
        bool known = !c.known;
        EXPECT_EQ(keyCodeFromName(c.name, &known), c.code) << c.name;
        EXPECT_EQ(known, c.known) << c.name;
    }
    EXPECT_STREQ(keyCodeName(KeyCode::Back), "back");
}

TEST_F(EventTest, TouchLocations) {
    Layer* layer = startScene();
    Vec2 start, prev, now, view;
    auto l = std::make_unique<EventListenerTouch>();
    // Without this claim the ended handler, which collects the positions, would not run.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
        view = t->getLocationInView();
    };
    Director::instance().eventDispatcher().addTouchListener(std::move(l), layer);
    auto& d = Director::instance();
    d.queueTouchBegan(1, {10, 20});
    d.queueTouchMoved(1, {30, 40});
    d.queueTouchEnded(1, {50, 60});
    frames(1);
    EXPECT_EQ(start, (Vec2{10, 20}));
    // The previous location is that of the last move, not of the start.
    EXPECT_EQ(prev, (Vec2{30, 40}));
    EXPECT_EQ(now, (Vec2{50, 60}));
    // The view counts y from the other edge of the 768 high window: 60 becomes 708.
    EXPECT_EQ(view, (Vec2{50, 768 - 60}));
}
