/*
 * Exercises the Director one fixed frame at a time: scene changes and fades, queued input,
 * drawing, stopping, ending, reset and overlays. A test starts a scene, advances time with
 * frames(), each worth 1/60 s, then checks tick and touch counters, live layers, the draw list or
 * the traced events. CountedLayer and its two subclasses serve as scenes whose counters reveal
 * whether they ran, and Dialog as the overlay. Director, texture cache and pool are process-wide,
 * so whatever a test installs there must be taken out again. Input is only queued by the queue
 * calls and reaches listeners in a later frame.
 */
#include "fixture.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

// Layers constructed and not yet destroyed. This is how the tests see that an outgoing scene has
// really been freed, without touching a pointer that may dangle.
int g_alive = 0;

// A scene layer that counts its instances and the frames its timer sees.
class CountedLayer : public Layer {
public:
    CountedLayer() { ++g_alive; }
    ~CountedLayer() override { --g_alive; }
    bool init() override {
        if (!Layer::init()) return false;
        // The interval is one frame long, so ticks equals the number of frames in which this
        // layer's timers ran, and a held or stopped scene shows as a count that stands still.
        schedule(&CountedLayer::tick, 1.0f / 60);
        auto l = std::make_unique<EventListenerTouch>();
        // Returning true claims the touch. The count goes up on the beginning of a touch only, so
        // a begin and end pair adds one.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++touches;
            return true;
        };
        // The listener belongs to this layer, which is why capturing a bare this is enough: the
        // tests expect listeners to go along with their scenes.
        Director::instance().eventDispatcher().addTouchListener(std::move(l), this);
        return true;
    }
    void tick(float) { ++ticks; }
    int ticks = 0;
    int touches = 0;
};

class FirstLayer : public CountedLayer {
public:
    bool init() override {
        // Two subclasses differ in name alone, so that the scene events in the trace tell which
        // scene came in.
        setName("FirstLayer");
        return CountedLayer::init();
    }
};
class SecondLayer : public CountedLayer {
public:
    bool init() override {
        setName("SecondLayer");
        return CountedLayer::init();
    }
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starts each test from zero, so the exact counts below don't depend on what an earlier
        // test left alive.
        g_alive = 0;
    }
    // The cast is unchecked: pass only scenes built by createScene from a CountedLayer subclass,
    // whose layer is the first child. The empty scene that a failing init leaves has no child 0.
    static CountedLayer* layerOf(Scene* s) { return static_cast<CountedLayer*>(s->getChildren().at(0)); }
};

}  // namespace

TEST_F(DirectorTest, FramesAndTraceTimesCountFromLaunch) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    EXPECT_EQ(d.frameCount(), 0u);
    frames(30);
    EXPECT_EQ(d.frameCount(), 30u);
    EXPECT_DOUBLE_EQ(d.timeSinceLaunch(), 0.5);
    log("hello %d", 7);
    // Stopping holds scenes and drawing but not the clock: 30 more frames bring the count to 60
    // and the trace time to 60/60 = 1.000.
    d.stopAnimation();
    frames(30);  // background frames still count
    log("later");
    auto lines = events("log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"f":30,"t":0.500,"ev":"log","text":"hello 7"})");
    EXPECT_EQ(lines[1], R"({"f":60,"t":1.000,"ev":"log","text":"later"})");
    EXPECT_EQ(events("scene")[0], R"({"f":0,"t":0.000,"ev":"scene","name":"FirstLayer","fade":0})");
}

TEST_F(DirectorTest, AFadeRunsBothScenesAndThenDestroysTheOldOne) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    frames(10);
    Scene* first = d.getRunningScene();
    CountedLayer* a = layerOf(first);
    EXPECT_EQ(a->ticks, 10);
    Scene* second = createScene<SecondLayer>();
    CountedLayer* b = layerOf(second);
    // One second is 60 frames, so the fade covers frames 11 to 70. After 59 of them the old layer
    // has 10 + 59 = 69 ticks and the new one 59.
    d.replaceScene(second, 1.0f);  // asked in frame 10
    EXPECT_EQ(g_alive, 2);
    EXPECT_TRUE(d.isFading());
    EXPECT_EQ(d.getOutgoingScene(), first);
    EXPECT_EQ(d.getRunningScene(), second);
    frames(59);
    EXPECT_TRUE(d.isFading());
    EXPECT_EQ(a->ticks, 69);  // both scenes run during the fade
    EXPECT_EQ(b->ticks, 59);
    frames(1);  // frame 70: the fade is over, the old scene is gone with its timers
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(g_alive, 1);
    // The one timer left is the new layer's tick; a count of 2 would mean the old scene's timer
    // outlived it.
    EXPECT_EQ(d.scheduler().count(), 1u);
    EXPECT_EQ(events("scene").back(), R"({"f":10,"t":0.167,"ev":"scene","name":"SecondLayer","fade":1})");
}

TEST_F(DirectorTest, TouchesReachNeitherSceneDuringAFade) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    CountedLayer* a = layerOf(d.getRunningScene());
    frames(1);
    // Queued only; the frame that follows delivers it.
    d.queueTouchBegan(1, {5, 5});
    frames(1);
    EXPECT_EQ(a->touches, 1);
    Scene* second = createScene<SecondLayer>();
    CountedLayer* b = layerOf(second);
    d.replaceScene(second, 0.5f);
    // Half a second is 30 frames. The loop sends a full touch in each of the first 29, all within
    // the fade, and the frame after it ends the fade.
    for (int i = 0; i < 29; ++i) {
        d.queueTouchBegan(2, {5, 5});
        d.queueTouchEnded(2, {5, 5});
        frames(1);
    }
    EXPECT_EQ(a->touches, 1);
    EXPECT_EQ(b->touches, 0);
    frames(1);
    EXPECT_FALSE(d.isFading());
    d.queueTouchBegan(3, {5, 5});
    frames(1);
    EXPECT_EQ(b->touches, 1);
}

TEST_F(DirectorTest, AChangeDuringAFadeFinishesTheFadeFirst) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    frames(1);
    d.replaceScene(createScene<SecondLayer>(), 1.0f);
    frames(10);
    Scene* third = createScene<FirstLayer>();
    // The second scene, still fading in, becomes the outgoing one at once. That leaves no room for
    // the first, which must go early although 50 frames of its fade remained. The new fade then
    // takes its own 30 frames, 1 + 29 below.
    d.replaceScene(third, 0.5f);
    frames(1);
    EXPECT_EQ(g_alive, 2);  // the first scene is gone; the second fades out
    EXPECT_EQ(d.getRunningScene(), third);
    frames(29);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(events("scene").size(), 3u);
}

TEST_F(DirectorTest, AChangeWithoutFadeDestroysTheOldSceneAtTheEndOfTheFrame) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    frames(1);
    d.replaceScene(createScene<SecondLayer>(), 0);
    EXPECT_FALSE(d.isFading());
    // The old scene outlives the call, so code running inside it may ask for the change and still
    // return into a living object.
    EXPECT_EQ(g_alive, 2);
    frames(1);
    EXPECT_EQ(g_alive, 1);
}

TEST_F(DirectorTest, TheFadeGoesThroughBlack) {
    auto& d = Director::instance();
    // Pure red against pure blue: the channel that is lit tells which scene was drawn, and its
    // value how far it was darkened.
    auto* s1 = Scene::create();
    auto* c1 = ColorLayer::create({255, 0, 0, 255});
    s1->addChild(c1);
    d.runWithScene(s1);
    frames(1);
    auto* s2 = Scene::create();
    s2->addChild(ColorLayer::create({0, 0, 255, 255}));
    d.replaceScene(s2, 1.0f);
    // Darkened by the fade: the scene's own colours where part of it shows (the list darkens what
    // lies under a plain black quad over the screen rather than draw one); nothing at all where
    // none does (the screen is cleared to black).
    struct Step {
        // Frames to advance from the previous step, not from the start: 0, 15, 15, 15 reach 0, 15,
        // 30 and 45 of the fade's 60. At 15 the first half is half done, so red is 255 / 2, about
        // 127.
        int frames;
        uint8_t sceneRed, sceneBlue, black;
    } steps[] = {
        {0, 255, 0, 0},      // the frame of the change: the old scene as it was
        {15, 127, 0, 0},     // a quarter: old scene half dark
        {15, 0, 0, 255},     // halfway: all black
        {15, 0, 127, 0},     // three quarters
    };
    for (const Step& s : steps) {
        frames(s.frames);
        DrawList list;
        d.buildDrawList(list);
        if (s.black == 255) {
            EXPECT_EQ(list.quadCount(), 0u);
            // An empty list has no vertex 0 to read, so the colour checks must be skipped.
            continue;
        }
        const auto& v = list.vertices();
        // A single quad shows that only one of the two scenes is drawn at a time and that no black
        // cover is added.
        ASSERT_EQ(list.quadCount(), 1u);
        EXPECT_NEAR(v[0].r, s.sceneRed, 1);
        EXPECT_NEAR(v[0].b, s.sceneBlue, 1);
    }
}

TEST_F(DirectorTest, TheRendererGetsEveryFrame) {
    struct CountingRenderer : Renderer {
        void render(const DrawList& list, Size points) override {
            ++calls;
            quads = list.quadCount();
            size = points;
        }
        int calls = 0;
        std::size_t quads = 0;
        Size size;
    } r;
    auto& d = Director::instance();
    d.setRenderer(&r);
    d.runWithScene(createScene<FirstLayer>());
    layerOf(d.getRunningScene())->addChild(ColorLayer::create({1, 2, 3, 255}));
    frames(3);
    d.stopAnimation();
    frames(3);
    // The renderer is a local of this test and the director was given its address, so it is taken
    // out before it goes out of scope.
    d.setRenderer(nullptr);
    // Six frames ran, but the three after stopAnimation were not drawn.
    EXPECT_EQ(r.calls, 3);
    EXPECT_EQ(r.quads, 1u);
    EXPECT_EQ(r.size, (Size{1024, 768}));
}

TEST_F(DirectorTest, TheRendererDrawsTheWholeFrameAShiftedVisibleAreaIncluded) {
    struct Case {
        Size win;
        Vec2 origin;
        Size visible;
        Size drawn;
    } cases[] = {
        {{1280, 720}, {0, 0}, {1280, 720}, {1280, 720}},      // the usual screen
        {{1360, 780}, {40, 30}, {1280, 720}, {1360, 780}},    // a frame around the visible area
        {{1024, 768}, {40, 30}, {1280, 720}, {1320, 750}},    // no frame set: to the far corner
    };
    // The third case is not a maximum per axis: the far corner is 40 + 1280 = 1320 by 30 + 720 =
    // 750, and 750 is expected although the window is 768 high. In the second case the window,
    // 1360 by 780, contains that corner and is used as it is.
    for (const Case& c : cases) {
        struct SizeRenderer : Renderer {
            void render(const DrawList&, Size points) override { size = points; }
            Size size;
        } r;
        auto& d = Director::instance();
        d.setWinSize(c.win);
        d.setVisibleRect(c.origin, c.visible);
        EXPECT_EQ(d.getFrameSize(), c.drawn);
        d.setRenderer(&r);
        d.runWithScene(createScene<FirstLayer>());
        frames(1);
        d.setRenderer(nullptr);
        EXPECT_EQ(r.size, c.drawn);
        // Each round runs a first scene of its own, so the previous one is dropped and the pool
        // emptied before the next sizes are set.
        d.reset();
        AutoreleasePool::instance().drain();
    }
    // Puts back the sizes other tests count on, such as the 1024 by 768 that the renderer test
    // above expects.
    Director::instance().setWinSize({1024, 768});
    Director::instance().setVisibleRect({0, 0}, {1024, 768});
}

TEST_F(DirectorTest, InputFromBeforeTheBackgroundWaitsAndInputFromDuringItIsDropped) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    CountedLayer* a = layerOf(d.getRunningScene());
    d.queueTouchBegan(1, {1, 1});  // on the way out, not yet dispatched
    d.stopAnimation();
    d.queueTouchBegan(2, {2, 2});
    frames(5);
    EXPECT_EQ(a->touches, 0);
    EXPECT_EQ(a->ticks, 0);
    d.stopAnimation();  // a second stop changes nothing
    d.startAnimation();
    frames(1);
    EXPECT_EQ(a->touches, 1);
    // One tick, not six: time spent stopped is not made up for afterwards.
    EXPECT_EQ(a->ticks, 1);
    d.queueTouchBegan(3, {3, 3});
    frames(1);
    EXPECT_EQ(a->touches, 2);
}

TEST_F(DirectorTest, EndIsTracedOnce) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    EXPECT_FALSE(d.hasEnded());
    d.end();
    d.end();
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(events("end").size(), 1u);
    // On its way out nothing new starts: a change asked for after the end is not made.
    d.replaceScene(createScene<SecondLayer>(), 1.0f);
    // The one event is from runWithScene; the refused change leaves no trace either.
    EXPECT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(d.getRunningScene()->traceName(), "FirstLayer");
    EXPECT_FALSE(d.isFading());
}

TEST_F(DirectorTest, SceneTraceNameIsTheLayersName) {
    Scene* s = Scene::create();
    s->setName("bare");
    // Without children a scene falls back on its own name.
    EXPECT_EQ(s->traceName(), "bare");
    auto* l = Layer::create();
    l->setName("GiftLayer1");
    s->addChild(l, 0);
    auto* over = Layer::create();
    over->setName("overlay");
    s->addChild(over, -1);  // drawn first, but added later
    EXPECT_EQ(s->traceName(), "GiftLayer1");
}

TEST_F(DirectorTest, FailingLayerLeavesAnEmptyScene) {
    struct Broken : Layer {
        bool init() override { return false; }
    };
    // A failed init gives a null layer, yet createScene still returns a scene, so callers need not
    // check it for null but can't count on a child.
    EXPECT_EQ(createLayer<Broken>(), nullptr);
    Scene* s = createScene<Broken>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getChildren().empty());
}

TEST_F(DirectorTest, ResetDropsEverything) {
    auto& d = Director::instance();
    writePng("x.png", 4, 4);
    d.runWithScene(createScene<FirstLayer>());
    layerOf(d.getRunningScene())->addChild(Sprite::create("x.png"));
    frames(2);
    // Reset comes two frames into a 60-frame fade, so both scenes are alive and both have to go
    // for the count to reach 0.
    d.replaceScene(createScene<SecondLayer>(), 1);
    frames(2);
    d.reset();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.scheduler().count(), 0u);
    EXPECT_EQ(d.eventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    EXPECT_EQ(d.frameCount(), 0u);
}

TEST_F(DirectorTest, GLViewAndApplication) {
    auto& d = Director::instance();
    EXPECT_EQ(GLView::create("My Game")->name(), "My Game");
    d.setGLView(GLView::create("My Game"));
    frames(1);  // the pool lets go; the director holds it
    ASSERT_NE(d.getGLView(), nullptr);
    EXPECT_EQ(d.getGLView()->name(), "My Game");
    d.setGLView(nullptr);
    GLView::setContextAttrs({8, 8, 8, 8, 24, 8});
    // Depth is the fifth of the six values given.
    EXPECT_EQ(GLView::attrs().depth, 24);
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    {
        // The inner block ends the App's life: instance() must point to it while it exists and be
        // null afterwards.
        App app;
        EXPECT_EQ(Application::instance(), &app);
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

namespace {

// An overlay with one touch and one key listener; a touch closes it when `closeOnTouch`.
struct Dialog {
    // Bare pointers, not retained here. Hand the scene to openOverlay before the next frame runs,
    // and leave both pointers alone once the overlay has closed.
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    int touches = 0, ends = 0, keys = 0;
    bool closeOnTouch = false;
    // The listeners capture this, so a Dialog must stay where it was built and outlive the
    // overlay's time on screen.
    Dialog() {
        layer->setName("dialog");
        scene->addChild(layer);
        auto t = std::make_unique<EventListenerTouch>();
        t->swallowTouches = true;
        t->onTouchBegan = [this](Touch*, Event*) {
            ++touches;
            // Counted before closing, so the touch that closes the dialog is included in touches.
            if (closeOnTouch) Director::instance().closeOverlay();
            return true;
        };
        t->onTouchEnded = [this](Touch*, Event*) { ++ends; };
        Director::instance().eventDispatcher().addTouchListener(std::move(t), layer);
        auto k = std::make_unique<EventListenerKeyboard>();
        k->onKeyReleased = [this](KeyCode, Event*) { ++keys; };
        Director::instance().eventDispatcher().addKeyListener(std::move(k), layer);
    }
};

}  // namespace

TEST_F(DirectorTest, AnOverlayHoldsTheSceneStillAndTakesEveryTouchAndKey) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    CountedLayer* a = layerOf(d.getRunningScene());
    int sceneKeys = 0, sceneEnds = 0;
    auto k = std::make_unique<EventListenerKeyboard>();
    k->onKeyReleased = [&](KeyCode, Event*) { ++sceneKeys; };
    d.eventDispatcher().addKeyListener(std::move(k), a);
    auto* mover = Node::create();
    a->addChild(mover);
    // 60 units in one second is one unit a frame, so the position counts scene frames just as
    // ticks does.
    mover->runAction(moveBy(1.0f, {60, 0}));
    bool fired = false;
    // Due after 30 frames of scene time: 10 run here, 1 with the touch, 1 in the closing frame,
    // and 17 + 1 at the end. The 121 frames under the overlay must not count.
    a->scheduleOnce([&](float) { fired = true; }, 0.5f, "half");
    frames(10);
    ASSERT_EQ(a->ticks, 10);
    const float x = mover->getPosition().x;

    // A touch the scene holds when the dialog opens: its end no longer reaches the scene.
    auto ends = std::make_unique<EventListenerTouch>();
    ends->onTouchBegan = [](Touch*, Event*) { return true; };
    ends->onTouchEnded = [&](Touch*, Event*) { ++sceneEnds; };
    d.eventDispatcher().addTouchListener(std::move(ends), mover);
    d.queueTouchBegan(1, {5, 5});
    frames(1);
    ASSERT_EQ(a->touches, 1);

    Dialog dialog;
    d.openOverlay(dialog.scene);
    d.queueTouchEnded(1, {5, 5});
    frames(1);
    for (int i = 0; i < 120; ++i) {
        d.queueTouchBegan(2, {5, 5});
        d.queueTouchEnded(2, {5, 5});
        d.queueKeyReleased(KeyCode::Back);
        frames(1);
    }
    EXPECT_EQ(dialog.touches, 120);
    // The loop's own 120 and no more: the end of touch 1, which began before the dialog opened, is
    // not given to the dialog either.
    EXPECT_EQ(dialog.ends, 120);
    EXPECT_EQ(dialog.keys, 120);
    EXPECT_EQ(a->touches, 1);
    EXPECT_EQ(sceneEnds, 0);
    EXPECT_EQ(sceneKeys, 0);
    EXPECT_EQ(a->ticks, 11);
    EXPECT_FLOAT_EQ(mover->getPosition().x, x + 1);
    EXPECT_FALSE(fired);

    // Drawn above the scene; dumped after it.
    dialog.layer->addChild(ColorLayer::create({9, 9, 9, 255}));
    a->addChild(ColorLayer::create({1, 1, 1, 255}));
    DrawList list;
    d.buildDrawList(list);
    ASSERT_EQ(list.quadCount(), 2u);
    EXPECT_EQ(list.vertices()[0].r, 1);
    // Four vertices a quad, so index 4 is the first corner of the second quad, the one drawn on
    // top.
    EXPECT_EQ(list.vertices()[4].r, 9);
    Trace::instance().dump();
    auto nodes = events("node");
    ASSERT_GE(nodes.size(), 3u);
    // The dialog's layer is second to last because the colour layer just added to it is dumped
    // after it.
    EXPECT_NE(nodes[nodes.size() - 2].find("\"name\":\"dialog\""), std::string::npos);

    // Closed from its own handler: the scene goes on where it stood, with no jump.
    dialog.closeOnTouch = true;
    d.queueTouchBegan(3, {5, 5});
    d.queueTouchEnded(3, {5, 5});
    frames(1);
    EXPECT_EQ(d.getOverlay(), nullptr);
    EXPECT_EQ(dialog.touches, 121);
    EXPECT_EQ(a->touches, 1);  // the rest of the closing touch goes nowhere
    // Touches are handled before the scene's timers run, so the scene already moves on in the very
    // frame whose touch closed the dialog.
    EXPECT_EQ(a->ticks, 12);
    EXPECT_FLOAT_EQ(mover->getPosition().x, x + 2);
    frames(17);
    EXPECT_FALSE(fired);
    frames(1);  // 30 frames of scene time after it was scheduled
    EXPECT_TRUE(fired);
    d.queueKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(sceneKeys, 1);
}

TEST_F(DirectorTest, AnOverlaysOwnTimersAndActionsRunWhileTheSceneHoldsStill) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    CountedLayer* a = layerOf(d.getRunningScene());
    auto* mover = Node::create();
    a->addChild(mover);
    mover->runAction(moveBy(1.0f, {60, 0}));
    frames(1);
    const int ticks = a->ticks;
    const float x = mover->getPosition().x;

    Dialog dialog;
    auto* button = Node::create();
    dialog.layer->addChild(button);
    d.openOverlay(dialog.scene);
    // One unit a frame again, 30 frames in all. The close timer is due in that same thirtieth
    // frame.
    button->runAction(moveBy(0.5f, {30, 0}));
    bool closed = false;
    // It closes itself after half a second of its own time.
    dialog.layer->scheduleOnce([&](float) {
        closed = true;
        Director::instance().closeOverlay();
    }, 0.5f, "close");
    frames(29);
    EXPECT_FALSE(closed);
    EXPECT_FLOAT_EQ(button->getPosition().x, 29);
    frames(1);
    EXPECT_TRUE(closed);
    // Unlike a close by touch, this one comes from a timer while the frame is already advancing
    // the overlay, so the scene resumes only in the next frame.
    EXPECT_EQ(d.getOverlay(), nullptr);
    // Nothing of the scene moved, that last frame included.
    EXPECT_EQ(a->ticks, ticks);
    EXPECT_FLOAT_EQ(mover->getPosition().x, x);
    frames(1);
    EXPECT_EQ(a->ticks, ticks + 1);
    EXPECT_FLOAT_EQ(mover->getPosition().x, x + 1);
}

TEST_F(DirectorTest, AnOverlayHoldsAFadeAndGetsTouchesDuringIt) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    frames(1);
    d.replaceScene(createScene<SecondLayer>(), 0.5f);
    frames(10);
    Dialog dialog;
    d.openOverlay(dialog.scene);
    d.queueTouchBegan(1, {5, 5});
    // Far longer than the fade's 30 frames, of which 10 are spent. The fade must still be running,
    // with both scenes alive, and need its remaining 20 after the close.
    frames(100);
    EXPECT_TRUE(d.isFading());
    EXPECT_EQ(dialog.touches, 1);
    EXPECT_EQ(g_alive, 2);
    d.closeOverlay();
    frames(19);
    EXPECT_TRUE(d.isFading());
    frames(1);  // 30 frames of fade in all
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(g_alive, 1);
}

TEST_F(DirectorTest, ResetClosesTheOverlay) {
    auto& d = Director::instance();
    d.runWithScene(createScene<FirstLayer>());
    Dialog dialog;
    d.openOverlay(dialog.scene);
    frames(1);
    d.reset();
    EXPECT_EQ(d.getOverlay(), nullptr);
    // Covers the scene's touch listener as well as the dialog's touch and key listeners.
    EXPECT_EQ(d.eventDispatcher().listenerCount(), 0u);
}
