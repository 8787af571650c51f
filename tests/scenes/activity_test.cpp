// The activity pieces on the 1/60 s clock: their timing gates, the windows they show things in,
// fly-back and re-arm, each driven through a bare scene as a destination would drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/activity/Burst.h"
#include "app/activity/ChoiceColumn.h"
#include "app/activity/DragItem.h"
#include "app/activity/Finish.h"
#include "app/activity/Motions.h"
#include "app/activity/ProgressBar.h"
#include "app/activity/TapLock.h"
#include "app/activity/ToolBar.h"
#include "frost/frost.h"

namespace {

using frost::Vec2;

// A destination with nothing on it: the pieces add what they need.
class Stage : public app::GameScene<Stage> {
public:
    Stage() : GameScene(app::PopupRules{}) {}
    bool init() override {
        if (!GameLayer::init()) return false;
        setName("Stage");
        touchActive = true;
        return true;
    }
};

// A named sprite on the stage.
frost::Sprite* addPiece(Stage* stage, const char* name) {
    auto* s = frost::Sprite::create("piece.png");
    s->setName(name);
    stage->addChild(s);
    return s;
}

// The stage gone and the design frame back.
void endStage() {
    frost::Director::instance().reset();
    frost::AutoreleasePool::instance().drain();
    frost::Director::instance().setWinSize({1024, 768});
    frost::Director::instance().setVisibleRect({0, 0}, {1024, 768});
}

class Pieces : public ::testing::Test {
protected:
    void SetUp() override {
        auto& director = frost::Director::instance();
        director.reset();
        director.setWinSize({1280, 720});
        director.setVisibleRect({0, 0}, {1280, 720});  // not 4:3: per-axis and even scales differ
        frost::setLogSink([this](const std::string& line) { logs.push_back(line); });
        director.runWithScene(Stage::createScene());
        stage = dynamic_cast<Stage*>(director.getRunningScene()->getChildren().front());
        ASSERT_NE(stage, nullptr);
    }
    void TearDown() override {
        frost::setLogSink(nullptr);
        endStage();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frost::Director::instance().mainLoop(1.0f / 60);
    }
    // The frame (counted from the call) in which a state first holds, up to `limit` frames.
    template <class F>
    static int firstFrame(F holds, int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            if (holds()) return f;
        }
        return -1;
    }
    int childrenNamed(const std::string& name) const {
        int n = 0;
        for (frost::Node* child : stage->getChildren()) n += child->getName() == name;
        return n;
    }
    frost::Sprite* sprite(const char* name) { return addPiece(stage, name); }

    Stage* stage = nullptr;
    std::vector<std::string> logs;
};

void expectAt(const frost::Node* n, Vec2 p) {
    EXPECT_NEAR(n->getPosition().x, p.x, 1e-3) << n->getName();
    EXPECT_NEAR(n->getPosition().y, p.y, 1e-3) << n->getName();
}

// ---- burst ------------------------------------------------------------------------------------

TEST_F(Pieces, BurstGateWindowAndWhatACallWhileShutDoes) {
    {
        SCOPED_TRACE("drop: seen from a to a + b, nothing new until the gate opens at a + b");
        app::BurstSettings s;
        s.madeLog = "particle Called";
        app::Burst burst(*stage, s);
        frost::ParticleSystem* p = burst.fire("burst.plist", 0.6f, 0.4f, {100, 200});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getName(), "particles");
        EXPECT_EQ(p->getLocalZOrder(), 500);
        EXPECT_FLOAT_EQ(p->getScaleX(), 1.25f);
        EXPECT_FLOAT_EQ(p->getScaleY(), 0.9375f);
        EXPECT_EQ(p->getDuration(), -1);
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(burst.ready());
        EXPECT_EQ(std::count(logs.begin(), logs.end(), "particle Called"), 1);

        frames(20);
        EXPECT_EQ(burst.fire("other.plist", 0.1f, 0.1f, {0, 0}), nullptr);  // dropped
        EXPECT_EQ(childrenNamed("particles"), 1);
        EXPECT_EQ(firstFrame([&] { return p->isVisible(); }), 36 - 20);
        EXPECT_EQ(firstFrame([&] { return !p->isVisible(); }), 24);
        EXPECT_TRUE(burst.ready());
        EXPECT_FALSE(p->isActive());  // hidden for good: it stops emitting

        frost::ParticleSystem* next = burst.fire("burst.plist", 0.6f, 0.4f, {0, 0});
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(burst.system(), next);
        EXPECT_EQ(childrenNamed("particles"), 1);  // the old one, never to be seen again, went
        frames(60);
    }
    {
        SCOPED_TRACE("reuse: a call while shut shows the last system again; pending timers keep "
                     "their time; the gate opens b after the call");
        app::BurstSettings s;
        s.z = 100;
        s.endless = false;
        s.whileShut = app::BurstSettings::WhileShut::Reuse;
        s.gateAfter = app::BurstSettings::GateAfter::Length;
        app::Burst burst(*stage, s);
        frost::ParticleSystem* p = burst.fire("full_clean.plist", 0.3f, 0.2f, {10, 10});
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->getDuration(), -1);
        frames(6);  // 0.1 s: the first timers are pending
        EXPECT_EQ(burst.fire("other.plist", 0.3f, 0.2f, {500, 500}), nullptr);
        EXPECT_EQ(burst.system(), p);
        expectAt(p, {10, 10});  // the first call's place
        // The gate opens 0.2 s after the first call, before the burst is even seen.
        EXPECT_EQ(firstFrame([&] { return burst.ready(); }), 12 - 6);
        EXPECT_FALSE(p->isVisible());
        // Shown at 0.3 s from the first call, not pushed back by the second.
        EXPECT_EQ(firstFrame([&] { return p->isVisible(); }), 18 - 12);
        EXPECT_EQ(firstFrame([&] { return !p->isVisible(); }), 12);
        // The second call's timers ran once their pending first ones had: nothing is left.
        frames(60);
        EXPECT_FALSE(p->isVisible());
    }
    {
        SCOPED_TRACE("gate before the hide: a burst made in between puts the one on show away, "
                     "and is itself seen for its length although the shared hide fired early");
        app::BurstSettings s;
        s.whileShut = app::BurstSettings::WhileShut::Reuse;
        s.gateAfter = app::BurstSettings::GateAfter::Length;
        app::Burst burst(*stage, s);
        const int before = childrenNamed("particles");  // the earlier bursts' last systems
        frost::ParticleSystem* first = burst.fire("broom_dust.plist", 0.1f, 0.4f, {0, 0});
        first->setTag(1);
        frames(27);  // 0.45 s: seen since 0.1 s, the gate open since 0.4 s, hidden at 0.5 s
        ASSERT_TRUE(first->isVisible());
        frost::ParticleSystem* second = burst.fire("broom_dust.plist", 0.1f, 0.4f, {0, 0});
        ASSERT_NE(second, nullptr);
        // The one on show is put away for good: it leaves the scene.
        EXPECT_EQ(stage->getChildByTag(1), nullptr);
        EXPECT_EQ(childrenNamed("particles"), before + 1);
        EXPECT_EQ(firstFrame([&] { return second->isVisible(); }), 6);   // 0.1 s after its call
        EXPECT_EQ(firstFrame([&] { return !second->isVisible(); }), 24);  // 0.4 s on show
        EXPECT_FALSE(second->isActive());  // its window is over: it stops emitting
        frames(120);
        EXPECT_FALSE(second->isVisible());
    }
    {
        SCOPED_TRACE("a negative length hides before it shows: seen from a on, for good, and "
                     "still emitting");
        app::Burst burst(*stage);
        frost::ParticleSystem* p = burst.fire("notes.plist", 0.5f, -0.3f, {0, 0});
        frames(60);
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->isActive());
        EXPECT_TRUE(burst.ready());
    }
}

// ---- finish -----------------------------------------------------------------------------------

TEST_F(Pieces, FinishComesDownOnItsTimesAndOkAnswersOnlyWhereItIs) {
    app::Finish finish(*stage);
    finish.build();
    EXPECT_EQ(finish.shade->getName(), "doneShade");
    EXPECT_EQ(finish.note->getName(), "wellDoneNote");
    EXPECT_EQ(finish.okButton->getName(), "okButton");
    const Vec2 parked = stage->designPoint(10000, 10000);
    expectAt(finish.shade, parked);
    EXPECT_FLOAT_EQ(finish.okButton->getScaleX(), 0.9375f);  // the shorter side's factor
    EXPECT_FLOAT_EQ(finish.note->getScaleY(), 0.9375f);
    const Vec2 ok = stage->designPoint(512, 285);
    EXPECT_FALSE(finish.okTouched(ok));  // parked far off: nothing reaches it

    app::Finish::Arrival down;
    down.shadeWait = 1.5f;
    down.noteWait = 1.5f;
    finish.comeDown(down);
    app::Finish::Pulse pulse;
    pulse.wait = 1.5f;
    finish.pulseOk(pulse);

    const float even = stage->avgScale;
    frames(90);  // 1.5 s: everything still waits
    expectAt(finish.shade, parked);
    frames(12);  // 1.7 s: the first beat's peak (1.5 s wait, 0.2 s up)
    EXPECT_NEAR(finish.okButton->getScaleX(), 1.1f * even, 1e-4);
    frames(18);  // 2.0 s: the shade is down
    expectAt(finish.shade, {0, 0});
    frames(30);  // 2.5 s: note and OK are in place, OK back to its size
    expectAt(finish.note, stage->designPoint(512, 384));
    expectAt(finish.okButton, stage->designPoint(512, 285));
    EXPECT_TRUE(finish.okTouched(ok));
    EXPECT_NEAR(finish.okButton->getScaleX(), even, 1e-4);
    frames(96);  // 4.1 s: the second peak, 2.4 s after the first
    EXPECT_NEAR(finish.okButton->getScaleX(), 1.1f * even, 1e-4);

    finish.fireworks();
    for (int k = 0; k < app::Finish::kFireworks; ++k) {
        frost::ParticleSystem* fw = finish.fireworkSystems[k];
        ASSERT_NE(fw, nullptr);
        EXPECT_EQ(fw->getName(), "fireworks[" + std::to_string(k) + "]");
        EXPECT_EQ(fw->getLocalZOrder(), 500);
    }
    // Design points lifted by 50 design points.
    expectAt(finish.fireworkSystems[1], {640, (384 + 50) * 0.9375f});
    expectAt(finish.fireworkSystems[0], {250 * 1.25f, (200 + 50) * 0.9375f});
    finish.fireworks();  // a finish played again makes five more
    EXPECT_EQ(childrenNamed("fireworks[4]"), 2);
}

TEST_F(Pieces, FinishWithoutWaitsMovesAtOnceAndCanLeaveTheNoteStanding) {
    app::FinishSettings s;
    s.shadeName = "thanksShade";
    s.noteName = "thanksBoard";
    s.noteImage = "thankboard.png";
    s.shadeParked = {0, 10000};
    s.fireworkLift = 0;
    app::Finish finish(*stage, s);
    finish.build();
    EXPECT_EQ(finish.note->imageFile(), "thankboard.png");
    app::Finish::Arrival down;
    down.shadeMove = 2.0f;
    down.noteWait = 1.2f;
    finish.comeDown(down);
    frames(1);  // no wait: the shade starts down in the first frame
    EXPECT_LT(finish.shade->getPosition().y, stage->designPoint(0, 10000).y - 1);
    frames(71);  // 1.2 s: the board starts now
    expectAt(finish.note, stage->designPoint(512, 1200));
    frames(60);
    expectAt(finish.note, stage->designPoint(512, 384));
    finish.fireworks();  // the bus stop's stand on their design points, not lifted
    expectAt(finish.fireworkSystems[3], stage->designPoint(250, 550));

    app::Finish other(*stage);
    other.build();
    other.note->setPosition(stage->designPoint(512, 434));
    app::Finish::Arrival onlyShade;
    onlyShade.dropNote = false;
    onlyShade.shadeMove = 0.25f;
    other.comeDown(onlyShade);
    frames(30);
    expectAt(other.shade, {0, 0});
    expectAt(other.note, stage->designPoint(512, 434));
}

// ---- choice column ----------------------------------------------------------------------------

TEST_F(Pieces, ChoiceColumnShowsOnePageAndParksTheRest) {
    const std::vector<Vec2> slots = {{100, 600}, {100, 500}, {100, 400}, {100, 300}};
    {
        SCOPED_TRACE("one park for all, paging");
        app::ChoiceColumn column({slots, {{10000, 10000}}});
        std::vector<frost::Sprite*> wraps, ribbons;
        for (int k = 0; k < 8; ++k) wraps.push_back(sprite("wrapThumbs"));
        for (int k = 0; k < 6; ++k) ribbons.push_back(sprite("ribbonThumbs"));
        for (auto* s : wraps) column.add(0, s);
        for (auto* s : ribbons) column.add(1, s);
        EXPECT_EQ(column.shown(), -1);
        column.show(1);
        EXPECT_EQ(column.shown(), 1);
        for (int k = 0; k < 4; ++k) expectAt(ribbons[k], slots[k]);
        for (int k = 4; k < 6; ++k) expectAt(ribbons[k], {10000, 10000});
        for (auto* s : wraps) expectAt(s, {10000, 10000});
        column.show(1, 4);  // the second page of two fills only the top two slots
        expectAt(ribbons[4], slots[0]);
        expectAt(ribbons[5], slots[1]);
        for (int k = 0; k < 4; ++k) expectAt(ribbons[k], {10000, 10000});
        column.show(0);
        for (int k = 0; k < 4; ++k) expectAt(wraps[k], slots[k]);
        for (auto* s : ribbons) expectAt(s, {10000, 10000});
        EXPECT_EQ(column.thumb(1, 6), nullptr);
        EXPECT_EQ(column.count(2), 0);
    }
    {
        SCOPED_TRACE("a park per slot");
        const std::vector<Vec2> parks = {{-1, 600}, {-1, 500}, {-1, 400}, {-1, 300}};
        app::ChoiceColumn column;
        column.configure({slots, parks});
        std::vector<frost::Sprite*> a, b;
        for (int k = 0; k < 4; ++k) {
            a.push_back(sprite("a"));
            b.push_back(sprite("b"));
            column.add(0, a.back());
            column.add(1, b.back());
        }
        column.show(0);
        column.show(1);
        for (int k = 0; k < 4; ++k) {
            expectAt(b[k], slots[k]);
            expectAt(a[k], parks[k]);
        }
    }
}

TEST_F(Pieces, FlyingCopyJumpsToItsThumbnailThenGrowsAndTravels) {
    frost::Sprite* copy = sprite("backFlyer");
    copy->setScale(0);
    copy->setPosition(900, 900);
    app::FlySettings fly;
    fly.from = {100, 600};
    fly.to = {700, 300};
    fly.scale = {1.25f, 0.9375f};
    app::flyCopy(copy, fly);
    frames(1);  // the jump and the show are instant
    EXPECT_TRUE(copy->isVisible());
    EXPECT_GT(copy->getScaleX(), 0);
    EXPECT_LT(copy->getPosition().x, 700);
    frames(11);  // 0.2 s: full size, half way
    EXPECT_NEAR(copy->getScaleX(), 1.25f, 1e-4);
    EXPECT_NEAR(copy->getPosition().x, 400, 1.0);
    EXPECT_EQ(firstFrame([&] { return !copy->isVisible(); }), 12);  // lands at 0.4 s, hidden
    expectAt(copy, fly.to);

    // Placed by the scene (at scale 0) beforehand: shown as it starts, no jump.
    frost::Sprite* item = sprite("wrapItems");
    item->setScale(0);
    item->setVisible(false);
    item->setPosition(100, 600);
    app::FlySettings lift;
    lift.restart = false;
    lift.to = {612, 250};
    lift.scale = {1.25f, 0.9375f};
    lift.grow = 0.5f;
    lift.travel = 0.5f;
    app::flyCopy(item, lift);
    frames(1);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(firstFrame([&] { return !item->isVisible(); }), 30 - 1);  // 0.5 s from the call
}

// ---- drag item --------------------------------------------------------------------------------

TEST_F(Pieces, DragItemFollowsOnlyWhileHeldAndGoesHomeAtOnceOrInAFlight) {
    frost::Sprite* gift = sprite("gifts[5]");
    gift->setPosition(300, 300);
    app::DragSettings s;
    s.heldZ = 100;
    s.offset = {0, -70};
    app::DragItem drag(*stage, s);
    drag.attach(gift, {300, 300});
    EXPECT_FALSE(drag.follow({500, 500}));  // not held: stays
    expectAt(gift, {300, 300});
    drag.grab();
    EXPECT_EQ(gift->getLocalZOrder(), 100);
    EXPECT_TRUE(drag.follow({500, 500}));
    expectAt(gift, {500, 500 - 70 * 0.9375f});  // 70 design points below the finger
    frost::Sprite* table = sprite("table");
    table->setPosition(gift->getPosition());
    EXPECT_TRUE(drag.over(table));
    EXPECT_TRUE(drag.covers(gift->getPosition()));
    drag.goHome();  // a miss: home in this very frame, still held
    expectAt(gift, {300, 300});
    EXPECT_TRUE(drag.held());
    EXPECT_FALSE(drag.over(table));
    EXPECT_TRUE(drag.follow({600, 600}));  // the next move anywhere pulls it again
    drag.release();
    EXPECT_FALSE(drag.follow({700, 700}));

    // A tool: full size on every move (its own actions stopped), a flight home that moves over
    // 0.25 s and scales back over 0.5 s.
    frost::Sprite* screwdriver = sprite("screwdriver");
    app::DragSettings t;
    t.fullSizeOnMove = true;
    t.keepScale = false;
    t.homeScale = {0.7f, 0.7f};
    t.homeZ = 1;
    app::DragItem tool(*stage, t);
    tool.attach(screwdriver, {900, 400});
    screwdriver->setScale(0.7f * 1.25f, 0.7f * 0.9375f);
    screwdriver->runAction(frost::scaleTo(5.0f, 3.0f));
    tool.grab();
    tool.follow({200, 200});
    EXPECT_FLOAT_EQ(screwdriver->getScaleX(), 1.25f);
    EXPECT_EQ(screwdriver->getNumberOfRunningActions(), 0u);
    tool.release();
    app::FlyBack back;
    back.move = 0.25f;
    back.scale = 0.5f;
    tool.goHome(back);
    EXPECT_EQ(screwdriver->getLocalZOrder(), 1);
    EXPECT_EQ(firstFrame([&] { return screwdriver->getPosition().x == 900; }), 15);
    EXPECT_GT(screwdriver->getScaleX(), 0.7f * 1.25f + 1e-3);  // still shrinking
    frames(15);
    EXPECT_NEAR(screwdriver->getScaleX(), 0.7f * 1.25f, 1e-4);
    EXPECT_NEAR(screwdriver->getScaleY(), 0.7f * 0.9375f, 1e-4);

    // After a wait, shown first (the glass icon's way back).
    frost::Sprite* glass = sprite("glassIcon");
    glass->setVisible(false);
    app::DragItem icon(*stage);
    icon.attach(glass, {65, 420});
    app::FlyBack later;
    later.wait = 0.25f;
    later.showFirst = true;
    later.move = 0.25f;
    icon.goHome(later);
    EXPECT_EQ(firstFrame([&] { return glass->isVisible(); }), 15);
    EXPECT_EQ(firstFrame([&] { return glass->getPosition().x == 65; }), 15);
}

// ---- tool bar ---------------------------------------------------------------------------------

TEST_F(Pieces, ToolBarReturnGateOpensOneSecondAfterTheFirstReturnForEveryTool) {
    // The bus stop: picking is free; a tool goes back only through its open gate; one timer,
    // 1 s after a return, opens all gates.
    app::ToolBarSettings bar;
    bar.gate = app::ToolBarSettings::Gate::Return;
    bar.rearmOpensAll = true;
    app::ToolBar tools(*stage, bar);
    app::ToolSettings tool;
    tool.rearmTimer = "stopScheduler";
    tool.rearmDelay = 1.0f;
    tool.drag.keepScale = false;
    tool.drag.homeScale = {0.5f, 0.5f};
    const int cloth = tools.add(sprite("cloth"), {950, 290}, tool);
    const int hammer = tools.add(sprite("hammer"), {950, 154}, tool);

    tools.pick(cloth);
    tools.pick(hammer);  // picking another drops the first
    EXPECT_FALSE(tools.selected(cloth));
    EXPECT_TRUE(tools.selected(hammer));
    tools.pick(cloth);
    ASSERT_TRUE(tools.mayReturn(cloth));
    tools.sendBack(cloth);
    tools.putBack(cloth);
    expectAt(tools.tool(cloth), {950, 290});
    EXPECT_FLOAT_EQ(tools.tool(cloth)->getScaleX(), 0.5f * 1.25f);
    EXPECT_FALSE(tools.selected(cloth));
    EXPECT_FALSE(tools.mayReturn(cloth));
    EXPECT_TRUE(tools.mayPick(cloth));  // picking is not gated here

    frames(30);  // the hammer goes back half a second later: its own gate closes too ...
    tools.pick(hammer);
    tools.sendBack(hammer);
    EXPECT_FALSE(tools.mayReturn(hammer));
    // ... and both open when the first return's timer fires, 1 s after it, not 1 s after this.
    EXPECT_EQ(firstFrame([&] { return tools.mayReturn(cloth); }), 30);
    EXPECT_TRUE(tools.mayReturn(hammer));

    // With the gate shut, a let-go tool stays selected where it was dropped.
    tools.pick(cloth);
    tools.sendBack(cloth);
    tools.pick(cloth);
    EXPECT_FALSE(tools.mayReturn(cloth));
    EXPECT_TRUE(tools.follow(cloth, {10, 10}));

    // The re-arm alone: the hammer put back by the scene stays selected, gates untouched; the
    // pending timer still opens the cloth's gate when it fires.
    tools.pick(hammer);
    tools.scheduleRearm(hammer);
    EXPECT_TRUE(tools.selected(hammer));
    EXPECT_TRUE(tools.mayReturn(hammer));
    EXPECT_EQ(firstFrame([&] { return tools.mayReturn(cloth); }), 60);
}

TEST_F(Pieces, ToolBarPickGateReArmsPerToolAndSharedGatesStayOpenForTheFreeTool) {
    // The service centre: a picked tool cannot be picked again until its own timer after the
    // release; the magnifier uses the steering tool's gate without closing it.
    app::ToolBar tools(*stage);
    app::ToolSettings cleanerTool;
    cleanerTool.rearmTimer = "scheduleForCleanerTool";
    cleanerTool.rearmDelay = 0.85f;
    app::ToolSettings steeringTool;
    steeringTool.rearmTimer = "scheduleForStearingTool";
    steeringTool.rearmDelay = 2.0f;
    const int cleaner = tools.add(sprite("cleaner"), {65, 560}, cleanerTool);
    const int steering = tools.add(sprite("steeringTool"), {967, 554}, steeringTool);
    app::ToolSettings magnifierTool = steeringTool;
    magnifierTool.gate = steering;
    magnifierTool.pickClosesGate = false;
    const int magnifier = tools.add(sprite("magnifier"), {65, 550}, magnifierTool);

    ASSERT_TRUE(tools.mayPick(cleaner));
    tools.pick(cleaner);
    EXPECT_FALSE(tools.mayPick(cleaner));
    frames(10);
    EXPECT_TRUE(tools.mayReturn(cleaner));  // going back is never held here
    tools.sendBack(cleaner);
    EXPECT_EQ(firstFrame([&] { return tools.mayPick(cleaner); }), 51);  // 0.85 s after the lift

    tools.pick(magnifier);
    EXPECT_TRUE(tools.mayPick(magnifier));  // the magnifier can always be caught again
    EXPECT_TRUE(tools.mayPick(steering));
    tools.pick(steering);
    EXPECT_FALSE(tools.mayPick(magnifier));  // the shared gate
    tools.sendBack(steering);
    EXPECT_EQ(firstFrame([&] { return tools.mayPick(magnifier); }), 120);
    EXPECT_TRUE(tools.mayPick(steering));

    tools.pick(steering);
    tools.openAllGates();  // scheduleForTouchOn's early re-arm
    EXPECT_TRUE(tools.mayPick(steering));
}

// ---- progress bar -----------------------------------------------------------------------------

TEST_F(Pieces, ProgressBarTripAndFillFollowTheCountWhenShown) {
    frost::Sprite* bar = sprite("progressBar");
    bar->setPosition(stage->designPoint(508, 1135));
    auto* fill = frost::Sprite::create("progress_1.png");
    bar->addChild(fill);
    app::ProgressBar progress(*stage);
    progress.attach(bar, fill);
    EXPECT_EQ(progress.advance(), 1);
    EXPECT_EQ(progress.advance(), 2);
    EXPECT_EQ(progress.show(), 2);  // the count of the moment it runs
    EXPECT_EQ(fill->imageFile(), "progress_2.png");
    frames(60);  // in over 0.8 s + 0.2 s
    expectAt(bar, stage->designPoint(508, 735));
    frames(60);  // stays 1 s
    expectAt(bar, stage->designPoint(508, 735));
    frames(60);  // away over 0.2 s + 0.8 s
    expectAt(bar, stage->designPoint(508, 1145));

    progress.advance();
    progress.advance();
    progress.advance();  // 5: above the last step
    EXPECT_EQ(progress.show(), 5);
    EXPECT_EQ(fill->imageFile(), "progress_2.png");  // no step of its own: the fill stays
    frames(60);
    expectAt(bar, stage->designPoint(508, 735));  // but the bar still comes down

    app::ProgressSettings five;
    five.fillFormat = "progressBar_%d.png";
    five.steps = 5;
    app::ProgressBar service(*stage, five);
    service.attach(bar, fill);
    for (int i = 0; i < 5; ++i) service.advance();
    service.show();
    EXPECT_EQ(fill->imageFile(), "progressBar_5.png");
}

// ---- tap lock, re-arm, slide-ins --------------------------------------------------------------

TEST_F(Pieces, TapLockAndReArmCountFromTheFirstLockAndTheFirstLift) {
    app::lockTouches(*stage, 0.4f);
    EXPECT_FALSE(stage->touchActive);
    frames(12);
    app::lockTouches(*stage, 0.4f);  // a second tap during the lock does not push it back
    EXPECT_EQ(firstFrame([&] { return stage->touchActive; }), 24 - 12);

    app::Rearm thumbs(*stage, {5, 0.8f, "schedularForWheels"});
    thumbs.tap(3);
    EXPECT_FALSE(thumbs.ready(3));
    EXPECT_TRUE(thumbs.ready(2));
    frames(30);  // still down: the re-arm counts from the lift, not the tap
    EXPECT_FALSE(thumbs.ready(3));
    thumbs.lifted();
    frames(24);
    thumbs.tap(1);  // tapped again before the first re-arm
    thumbs.lifted();
    // Both ready 0.8 s after the first lift: the pending timer keeps its time.
    EXPECT_EQ(firstFrame([&] { return thumbs.ready(3); }), 48 - 24);
    EXPECT_TRUE(thumbs.ready(1));
    frames(60);
    EXPECT_TRUE(thumbs.ready(1));
}

TEST_F(Pieces, TwoPiecesWithDefaultSettingsNeverShareATimer) {
    // Each pair on one scene, the second started while the first one's timer is pending: with
    // shared timers the second would be dropped, or go at the first one's time.
    {
        SCOPED_TRACE("bursts");
        app::Burst first(*stage), second(*stage);
        frost::ParticleSystem* a = first.fire("a.plist", 0.5f, 0.2f, {0, 0});
        frames(6);
        frost::ParticleSystem* b = second.fire("b.plist", 0.2f, 0.2f, {0, 0});
        EXPECT_EQ(firstFrame([&] { return b->isVisible(); }), 12);  // 0.2 s after its own call
        EXPECT_EQ(firstFrame([&] { return a->isVisible(); }), 30 - 18);
        EXPECT_FALSE(b->isVisible());  // hidden in this frame too, 0.2 s after its show
        EXPECT_TRUE(second.ready());
        EXPECT_FALSE(first.ready());
        frames(30);
    }
    {
        SCOPED_TRACE("re-arms");
        app::Rearm first(*stage, {2, 0.5f}), second(*stage, {2, 0.2f});
        first.tap(0);
        first.lifted();
        frames(6);
        second.tap(1);
        second.lifted();
        EXPECT_EQ(firstFrame([&] { return second.ready(1); }), 12);
        EXPECT_FALSE(first.ready(0));
        EXPECT_EQ(firstFrame([&] { return first.ready(0); }), 30 - 18);
    }
    {
        SCOPED_TRACE("tool bars, and the gates of one bar");
        app::ToolBar left(*stage), right(*stage);
        app::ToolSettings quick, slow;
        quick.rearmDelay = 0.2f;
        slow.rearmDelay = 0.5f;
        const int l = left.add(sprite("left"), {0, 0}, slow);
        const int r1 = right.add(sprite("right1"), {0, 0}, quick);
        const int r2 = right.add(sprite("right2"), {0, 0}, slow);
        left.pick(l);
        left.sendBack(l);
        right.pick(r2);
        right.sendBack(r2);
        frames(6);
        right.pick(r1);
        right.sendBack(r1);
        EXPECT_EQ(firstFrame([&] { return right.mayPick(r1); }), 12);
        EXPECT_FALSE(right.mayPick(r2));
        EXPECT_EQ(firstFrame([&] { return left.mayPick(l) && right.mayPick(r2); }), 30 - 18);
    }
    {
        SCOPED_TRACE("a name the scene gives is the scene's own timer, shared as it says");
        app::Rearm group(*stage, {1, 0.5f, "schedularForBackPart"});
        group.tap(0);
        group.lifted();
        EXPECT_TRUE(stage->isScheduled("schedularForBackPart"));
        stage->unschedule("schedularForBackPart");  // the scene's step that calls it off
        frames(60);
        EXPECT_FALSE(group.ready(0));
        app::lockTouches(*stage, 0.3f, "schedularForTouchOn");
        EXPECT_TRUE(stage->isScheduled("schedularForTouchOn"));
        frames(18);
        EXPECT_TRUE(stage->touchActive);
    }
}

// ---- every screen size -------------------------------------------------------------------------

// The pieces whose distances are written in design points, on screens of other shapes: a drag's
// lead, the fireworks' lift, where the note's shade waits, and a shade's reach. Each follows the
// screen per axis, with no origin in a distance.
struct ScreenCase {
    const char* name;
    Vec2 origin;
    frost::Size size;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class SizedPieces : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        auto& director = frost::Director::instance();
        director.reset();
        director.setWinSize({c.origin.x * 2 + c.size.width, c.origin.y * 2 + c.size.height});
        director.setVisibleRect(c.origin, c.size);
        director.runWithScene(Stage::createScene());
        stage = dynamic_cast<Stage*>(director.getRunningScene()->getChildren().front());
        ASSERT_NE(stage, nullptr);
        xs = c.size.width / 1024;
        ys = c.size.height / 768;
    }
    void TearDown() override { endStage(); }
    frost::Sprite* sprite(const char* name) { return addPiece(stage, name); }
    Stage* stage = nullptr;
    float xs = 1, ys = 1;
};

TEST_P(SizedPieces, DragLeadIsInDesignPoints) {
    const Vec2 o = GetParam().origin;
    frost::Sprite* cleaner = sprite("cleaner");
    app::DragSettings s;
    s.offset = {20, -70};
    app::DragItem drag(*stage, s);
    drag.attach(cleaner, stage->designPoint(950, 570));
    drag.grab();
    // The finger on design point (400, 300): the item's centre on design point (420, 230).
    drag.follow(stage->designPoint(400, 300));
    expectAt(cleaner, stage->designPoint(420, 230));
    expectAt(cleaner, {o.x + 420 * xs, o.y + 230 * ys});

    // Through a tool bar, the same lead.
    frost::Sprite* broom = sprite("broom");
    app::ToolBar bar(*stage);
    app::ToolSettings t;
    t.drag.offset = {0, -70};
    const int i = bar.add(broom, stage->designPoint(950, 570), t);
    bar.pick(i);
    bar.follow(i, stage->designPoint(512, 384));
    expectAt(broom, stage->designPoint(512, 314));
}

TEST_P(SizedPieces, FinishLiftAndParkFollowTheScreen) {
    app::Finish finish(*stage);
    finish.build();
    // Parked at a design point far off the screen, whatever its size.
    expectAt(finish.shade, stage->designPoint(10000, 10000));
    const frost::Rect seen(GetParam().origin.x, GetParam().origin.y, GetParam().size.width,
                           GetParam().size.height);
    EXPECT_FALSE(finish.shade->getBoundingBox().intersectsRect(seen));
    finish.fireworks();
    // Lifted 50 design points: the same share of the screen's height everywhere.
    expectAt(finish.fireworkSystems[1], stage->designPoint(512, 434));
    expectAt(finish.fireworkSystems[4], stage->designPoint(752, 600));
    EXPECT_NEAR(finish.fireworkSystems[0]->getPosition().y - stage->designPoint(250, 200).y,
                50 * ys, 1e-3);

    app::FinishSettings low;
    low.shadeName = "benchShade";
    low.shadeParked = {0, 2000};
    low.fireworkLift = 0;
    app::Finish other(*stage, low);
    other.build();
    expectAt(other.shade, stage->designPoint(0, 2000));
    other.fireworks();
    expectAt(other.fireworkSystems[3], stage->designPoint(250, 550));
}

TEST_P(SizedPieces, ShadeAtTheCornerCoversTheWholeVisibleArea) {
    frost::ColorLayer* shade = stage->addShade("exitShade", {0, 0});
    const ScreenCase& c = GetParam();
    const frost::Rect box = shade->getBoundingBox();
    EXPECT_LE(box.minX(), c.origin.x);
    EXPECT_LE(box.minY(), c.origin.y);
    EXPECT_GE(box.maxX(), c.origin.x + c.size.width);
    EXPECT_GE(box.maxY(), c.origin.y + c.size.height);
    // A distance has no origin in it.
    EXPECT_EQ(stage->designOffset(10, -10), (Vec2{10 * xs, -10 * ys}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SizedPieces,
    ::testing::Values(ScreenCase{"design", {0, 0}, {1024, 768}},
                      ScreenCase{"phone", {0, 0}, {2400, 1080}},
                      ScreenCase{"shifted", {40, 30}, {915, 412}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST_F(Pieces, SlideInsAndTwinkle) {
    stage->homeButton = sprite("homeButton");
    stage->homeButton->setPosition(stage->designPoint(950, 1500));
    app::slideInHome(*stage);
    frames(90);
    expectAt(stage->homeButton, stage->designPoint(950, 710));
    frames(6);
    expectAt(stage->homeButton, stage->designPoint(950, 720));

    frost::Sprite* a = sprite("star1");
    frost::Sprite* b = sprite("star2");
    app::twinkle(a, b);
    frames(60);  // a has faded in, b out
    EXPECT_EQ(a->getOpacity(), 255);
    EXPECT_EQ(b->getOpacity(), 0);
    frames(120);  // and the other way round two seconds later
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(b->getOpacity(), 255);
}

}  // namespace
