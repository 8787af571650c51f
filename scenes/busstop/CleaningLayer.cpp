/*
 * Runs a four-task cleaning game: sweep garbage into a bin, rub away scratches, rub away stains
 * and a sticker, and hammer two bolts of a bench in a close-up. A touch selects a tool, its moves
 * do the work of whichever tool is selected, and the lift returns tools to the bar. Most effects
 * are delayed by one-shot timers, so flags such as garbageDone, pileArmed and bolt1Fixed keep a
 * task from running twice in between. Each finished task passes through taskDone, which raises one
 * shared count; at four the bar gives way to the decoration and tick buttons. The tick leads to
 * the closing note, and its OK changes to the map.
 */
#include "scenes/busstop/CleaningLayer.h"

#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "app/host/AdmobHelper.h"

using namespace frost;
using app::addChildSprite;
using app::hit;
using app::indexed;
using app::numberedFile;

// One row per tool: node name and picture; slot and resting y; the scale on the bar, the pick-up
// animation's two scales, the scale after a return; whether it wipes; its pick-up handler.
const CleaningLayer::ToolInfo CleaningLayer::kToolInfo[kTools] = {
    {"cleaner", "cleaner_1.png", 570, 570, 0.25f, 0.7f, 0.25f, 0.25f, 0.25f, false,
     &CleaningLayer::ClickedButton1},
    {"brush", "brush.png", 430, 430, 0.55f, 1.0f, 0.6f, 0.55f, 0.6f, true,
     &CleaningLayer::ClickedButton2},
    {"cloth", "cloth.png", 290, 290, 0.5f, 1.0f, 0.55f, 0.5f, 0.5f, true,
     &CleaningLayer::ClickedButton3},
    {"hammer", "hammer.png", 150, 154, 0.5f, 1.0f, 0.55f, 0.5f, 0.5f, false,
     &CleaningLayer::ClickedButton4},
};

namespace {

// Slots, tools and the two buttons that replace them share this x, so their arrival and departure
// are purely vertical moves.
constexpr float kBarX = 950;

// The units depend on the table: design points nearly everywhere, but Bolt::strike is in the local
// points of benchZoom.
struct Place {
    float x, y;
};

// The index ties the garbage tables together. Entry 0 is garbage_1.png at (550, 230), its arrow is
// entry 0 of the next table, its slide is kSweeps[0] and its timer handler is garbage1Action.
// Reordering one table means reordering them all.
constexpr Place kGarbagePlaces[CleaningLayer::kGarbage] = {
    {550, 230}, {860, 175}, {410, 167}, {300, 250}, {400, 308}, {680, 150}, {625, 290}};
constexpr Place kGarbageArrowPlaces[CleaningLayer::kGarbage] = {
    {515, 265}, {830, 205}, {365, 200}, {270, 275}, {370, 347}, {640, 190}, {585, 315}};
constexpr Place kStainPlaces[CleaningLayer::kStains] = {
    {290, 295}, {685, 410}, {580, 340}, {500, 620}, {255, 410}, {445, 400}};
// One entry more than there are stains: the last arrow, at (600, 510), points at the sticker at
// (640, 470), which stainTask treats as its seventh mark.
constexpr Place kStainArrowPlaces[CleaningLayer::kStainArrows] = {
    {225, 320}, {650, 410}, {550, 370}, {470, 650}, {230, 430}, {435, 440}, {600, 510}};
constexpr Place kScratchPlaces[CleaningLayer::kScratches] = {
    {400, 630}, {280, 585}, {135, 600}, {600, 600}};
constexpr Place kScratchArrowPlaces[CleaningLayer::kScratches] = {
    {430, 660}, {310, 615}, {165, 630}, {630, 630}};

// How each piece of garbage is swept to the pile: time, turn, where to, where the dust puffs.
struct Sweep {
    // The seconds drive the turn and the slide alike, so both end together. The degrees are a
    // final angle, not an amount added, because sweepPiece uses rotateTo.
    float seconds, degrees;
    Place to, dust;
};
// Every dust point lies 10 below the piece's starting place in kGarbagePlaces: piece 0 starts at
// (550, 230) and puffs at (550, 220). A piece that is moved there needs its dust moved here too.
// The destinations gather around garbagePile, which later takes the pieces' place.
constexpr Sweep kSweeps[CleaningLayer::kGarbage] = {
    {0.7f, 150, {700, 230}, {550, 220}}, {0.7f, 150, {700, 210}, {860, 165}},
    {1.0f, 150, {680, 210}, {410, 157}}, {1.2f, 150, {660, 220}, {300, 240}},
    {1.2f, 180, {650, 190}, {400, 298}}, {0.5f, 150, {680, 190}, {680, 140}},
    {0.5f, 150, {635, 220}, {625, 280}}};

// The bolts of the close-up: where the hammer strikes (its local point), the sparks' design
// point and timing.
struct Bolt {
    Place strike, sparks;
    float a, b;
};
// Each strike point is 80 left of and 10 below its loose bolt in buildCloseUp: (395, 185) belongs
// to the bolt at (475, 195). The sparks need separate design points because the burst is not
// placed inside the close-up.
constexpr Bolt kBolts[2] = {{{395, 185}, {712, 565}, 0.3f, 0.5f},
                            {{395, 95}, {712, 485}, 0.3f, 0.4f}};

// Entry 0 is also the picture the scene starts with. ClickedDecBtn has the number of entries, 4,
// written into its modulo and its reset test, so a longer list needs changes there as well.
constexpr const char* kDecorations[] = {"decore_hidden.png", "decore_1.png", "decore_2.png",
                                        "decore_3.png"};

// One opacity step of a mark being rubbed: 255 to 0 in five.
constexpr int kRubStep = 51;

// Picking is free; a tool goes back only through its open gate, and one timer 1 s after a
// return opens every gate.
const app::ToolBarSettings kBar = [] {
    app::ToolBarSettings s;
    s.gate = app::ToolBarSettings::Gate::Return;
    s.rearmOpensAll = true;
    return s;
}();

// Above the scene (z 100), flowing until hidden; a call within b seconds of the last shows that
// one again; the gate opens b after the call.
const app::BurstSettings kBurst = [] {
    app::BurstSettings s;
    s.z = 100;
    s.whileShut = app::BurstSettings::WhileShut::Reuse;
    s.gateAfter = app::BurstSettings::GateAfter::Length;
    s.showTimer = "particleVisible";
    s.hideTimer = "particleVisibleFalse";
    s.gateTimer = "stopParticleMethod";
    return s;
}();

// The note's shade waits at (0, 10000); the fireworks stand on their design points.
const app::FinishSettings kFinish = [] {
    app::FinishSettings s;
    s.shadeParked = {0, 10000};
    s.fireworkLift = 0;
    return s;
}();

}  // namespace

// The rubbing tasks are given addresses of the sprite members, not the sprites, because those are
// created only later in buildScene; hence the double dereference in rubDrag and rubStep. Within a
// task the lists run in parallel: mark k, arrow k, touched flag k and step handler k belong
// together.
CleaningLayer::CleaningLayer()
    : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressClick}),
      tools(*this, kBar),
      burst(*this, kBurst),
      finish(*this, kFinish),
      scratchTask{Brush,
                  kScratches,
                  {&scratches[0], &scratches[1], &scratches[2], &scratches[3]},
                  {&scratchArrows[0], &scratchArrows[1], &scratchArrows[2], &scratchArrows[3]},
                  {&scratchTouched[0], &scratchTouched[1], &scratchTouched[2], &scratchTouched[3]},
                  {&CleaningLayer::scratch1Action, &CleaningLayer::scratch2Action,
                   &CleaningLayer::scratch3Action, &CleaningLayer::scratch4Action},
                  &CleaningLayer::scratchAction,
                  scratchFinishArmed,
                  scratchesDone,
                  "brush_clean.plist",
                  {312, 600},
                  {500, 80},
                  &CleaningLayer::tool2done},
      stainTask{Cloth,
                kStains + 1,
                {&stains[0], &stains[1], &stains[2], &stains[3], &stains[4], &stains[5], &sticker},
                {&stainArrows[0], &stainArrows[1], &stainArrows[2], &stainArrows[3],
                 &stainArrows[4], &stainArrows[5], &stainArrows[6]},
                {&stainTouched[0], &stainTouched[1], &stainTouched[2], &stainTouched[3],
                 &stainTouched[4], &stainTouched[5], &stickerTouched},
                {&CleaningLayer::cloth1Action, &CleaningLayer::cloth2Action,
                 &CleaningLayer::cloth3Action, &CleaningLayer::cloth4Action,
                 &CleaningLayer::cloth5Action, &CleaningLayer::cloth6Action,
                 &CleaningLayer::stickerAction},
                &CleaningLayer::clothAction,
                stainFinishArmed,
                stainsDone,
                "full_clean.plist",
                {322, 440},
                {400, 200},
                &CleaningLayer::tool3done} {}

bool CleaningLayer::init() {
    if (!GameLayer::init()) return false;
    setName("CleaningLayer");
    app::prepareEffects({"dust_clean.mp3", "dustbin_dump.mp3", "hammer.mp3", "particles_sparkle.mp3", "progress_bar.mp3",
                         "sparkle.mp3", "tool_fly_back.mp3", "tools_picked.mp3", "toolwipe.mp3", "trash_into_trash_can.wav",
                         "well_done.mp3"});
    if (AdmobHelper::isAdShowing) AdmobHelper::showAd();
    touchActive = true;
    // The second picture comes round again after the third, so the loop swings back and forth
    // without a jump. At 0.1 s a picture one round takes 0.4 s.
    cleanerFrames = {"cleaner_1.png", "cleaner_2.png", "cleaner_3.png", "cleaner_2.png"};

    // The scene must be complete before the listeners are registered at the end, since the touch
    // handlers use the sprites without null tests. The two timers below need the slots and tools
    // as well.
    buildScene();
    buildExitPopup();
    scheduleOnce(&CleaningLayer::btnsAction, 1.0f);
    scheduleOnce(&CleaningLayer::btns2Action, 1.0f);
    registerListeners();
    return true;
}

// The arrow starts pulsing while still invisible, so the rest of the code only switches its
// visibility and never has to start or stop the animation.
Sprite* CleaningLayer::addHint(const char* file, const std::string& name, float X, float Y) {
    Sprite* arrow = addScaledSprite(file, name.c_str(), X, Y);
    arrow->setVisible(false);
    app::pulse(*this, arrow, 1.1f, 0.2f);
    return arrow;
}

// Sprites of equal z are drawn in the order they are added, so moving a line here can put one
// picture behind another.
void CleaningLayer::buildScene() {
    background = addScaledSprite("bg_clean.png", "background", 512, 384);
    dustParticles = addScaledParticles("back_dusty_particles.plist", "dustParticles", 512, 384);

    buildHomeButton();
    app::slideInHome(*this);

    busStop = addScaledSprite("bus_stop.png", "busStop", 415, 435);
    busStop1 = addScaledSprite("bus_stop_1.png", "busStop1", 457, 437);
    busStop2 = addScaledSprite("bus_stop_2.png", "busStop2", 457, 437);
    // busStop2 lies exactly over busStop1, so its blinking uncovers busStop1 for a moment. banner2
    // and banner1 work the same way below.
    busStop2->runAction(repeatForever(blink(5, 1)));
    bench = addScaledSprite("bench.png", "bench", 585, 300);
    dustbin = addScaledSprite("dustbin.png", "dustbin", 815, 265);
    bannerChain = addScaledSprite("banner_chain.png", "bannerChain", 70, 517);
    banner1 = addScaledSprite("banner_1.png", "banner1", 70, 477);
    banner2 = addScaledSprite("banner_2.png", "banner2", 70, 477);
    banner2->runAction(repeatForever(blink(1, 1)));
    banner = addScaledSprite("banner.png", "banner", 70, 477);

    garbagePile = addScaledSprite("garbage.png", "garbagePile", 675, 200);
    garbagePile->setVisible(false);
    // Never shown: only its bounds matter, as the area pileDrop tests. It sits 115 above the
    // centre of the dustbin, so the pile is let go over the bin's upper part rather than its
    // middle.
    binTarget = addScaledSprite("garbage_hidden.png", "binTarget", 815, 380);
    binTarget->setVisible(false);
    for (int k = 0; k < kGarbage; ++k)
        garbageItems[k] = addScaledSprite(numberedFile("garbage_%d.png", k + 1).c_str(),
                                          indexed("garbageItems", k).c_str(), kGarbagePlaces[k].x,
                                          kGarbagePlaces[k].y);
    for (int k = 0; k < kStains; ++k)
        stains[k] = addScaledSprite(numberedFile("color_%d.png", k + 1).c_str(),
                                    indexed("stains", k).c_str(), kStainPlaces[k].x,
                                    kStainPlaces[k].y);
    sticker = addScaledSprite("sticker.png", "sticker", 640, 470);
    for (int k = 0; k < kScratches; ++k)
        scratches[k] = addScaledSprite(numberedFile("scratch_%d.png", k + 1).c_str(),
                                       indexed("scratches", k).c_str(), kScratchPlaces[k].x,
                                       kScratchPlaces[k].y);
    decoration = addScaledSprite(kDecorations[0], "decoration", 415, 435);

    for (int k = 0; k < kTools; ++k) {
        toolSlots[k] = addScaledSprite("button.png", indexed("toolSlots", k).c_str(), kBarX, 2000);
        toolSlots[k]->setScale(avgScale);
    }
    for (int k = 0; k < kGarbage; ++k)
        garbageArrows[k] = addHint("arrow.png", indexed("garbageArrows", k),
                                   kGarbageArrowPlaces[k].x, kGarbageArrowPlaces[k].y);
    for (int k = 0; k < kScratches; ++k)
        scratchArrows[k] = addHint("arrow2.png", indexed("scratchArrows", k),
                                   kScratchArrowPlaces[k].x, kScratchArrowPlaces[k].y);
    for (int k = 0; k < kStainArrows; ++k)
        stainArrows[k] = addHint("arrow.png", indexed("stainArrows", k), kStainArrowPlaces[k].x,
                                 kStainArrowPlaces[k].y);
    benchArrow = addHint("arrow.png", "benchArrow", 630, 360);
    garbageHand = addScaledSprite("hand_garbage.png", "garbageHand", 625, 300);
    garbageHand->setVisible(false);

    // The tools wait above the screen; the sweeping area rides with the cleaner. Held, a tool
    // is drawn above everything at full size (the cleaner 70 design points below the finger);
    // back on the bar it has its return scale.
    for (Tool& tool : toolTable) {
        const ToolInfo& info = tool.info;
        tool.sprite = addScaledSprite(info.image, info.name, kBarX, 2000);
        setScaled(tool.sprite, info.buildScale, info.buildScale);
        app::ToolSettings held;
        if (&tool == &toolTable[Cleaner]) held.drag.offset = {0, -70};
        held.drag.heldZ = 100;
        held.drag.fullSizeOnMove = true;
        held.drag.homeScale = {info.returnX, info.returnY};
        held.drag.keepScale = false;
        held.drag.homeZ = 0;
        // The four tools use the same timer name, in keeping with rearmOpensAll: one timer opens
        // every gate, not one per tool.
        held.rearmTimer = "stopScheduler";
        held.rearmDelay = 1.0f;
        // No index is passed, while pick, follow and sendBack address a tool by its ToolKind. The
        // tools must therefore be added in the order of that enum, which is also the order of
        // toolTable.
        tools.add(tool.sprite, designPoint(kBarX, info.toolY), held);
        if (&tool == &toolTable[Cleaner]) {
            cleanerTip = addScaledSprite("cleaner_hidden.png", "cleanerTip", kBarX, 2000);
            cleanerTip->setVisible(false);
        }
    }

    decorButton = addScaledSprite("dec_btn.png", "decorButton", kBarX, -200);
    decorButton->setScale(avgScale);
    tickButton = addScaledSprite("tick_btn.png", "tickButton", kBarX, -200);
    tickButton->setScale(avgScale);

    buildCloseUp();

    // Parked above the screen. The fill is a child placed in the bar's own points, so it travels
    // with the bar, and both must exist before attach.
    progressBar = addScaledSprite("progress.png", "progressBar", 508, 1135);
    progressFill = addChildSprite(progressBar, "progress_1.png", "progressFill", {261, 37});
    progress.attach(progressBar, progressFill);

    finish.build();
}

void CleaningLayer::buildCloseUp() {
    // The whole close-up hangs on this shade, parked 10000 up. Moving the shade to (0, 0) in
    // benchLayer brings the base, bolts and hammer into reach together.
    benchShade = addShade("benchShade", {0, 10000});

    // Placed with the design-point formula: right once the shade has come down to (0, 0).
    benchBase = addChildSprite(benchShade, "base.png", "benchBase", designPoint(512, 1200));
    benchBase->setScale(xScale, yScale);
    benchZoom = addChildSprite(benchShade, "bench_zoom.png", "benchZoom", designPoint(512, 1255));
    benchZoom->setScale(xScale, yScale);

    // Inside the close-up, in its own picture's points.
    looseBolt1 = addChildSprite(benchZoom, "bolt_out.png", "looseBolt1", {475, 195});
    looseBolt2 = addChildSprite(benchZoom, "bolt_out.png", "looseBolt2", {475, 105});
    fixedBolt1 = addChildSprite(benchZoom, "bolt_fixed.png", "fixedBolt1", {485, 175});
    // Each bolt is a pair of pictures, loose and fixed, and boltFixed swaps which one is visible.
    // The two are a few points apart because the fixed bolt sits deeper.
    fixedBolt1->setVisible(false);
    fixedBolt2 = addChildSprite(benchZoom, "bolt_fixed.png", "fixedBolt2", {485, 90});
    fixedBolt2->setVisible(false);
    zoomHammer = addChildSprite(benchZoom, "hammer.png", "zoomHammer", {250, -60});
    zoomHammer->setScale(1.5f);
    zoomHammer->runAction(rotateTo(0.1f, -130));
    // Starts far above both bolts, whose y is 195 and 105, so it touches neither before the first
    // drag places it. Like binTarget it is used only for its bounds.
    hammerTip = addChildSprite(benchZoom, "bolt_hidden.png", "hammerTip", {250, 775});
    hammerTip->setVisible(false);
    closeButton = addChildSprite(benchZoom, "close_btn.png", "closeButton", {580, 270});
}

// ---- the tool bar ---------------------------------------------------------------------------

void CleaningLayer::btnsAction(float) {
    // Each slot drops 20 below its place and then rises to it, as a small bounce. The cleaner's
    // slot goes from 2000 to 550 in 0.5 s and settles at 570 in another 0.3 s.
    for (int k = 0; k < kTools; ++k) {
        float y = kToolInfo[k].slotY;
        toolSlots[k]->runAction(sequence(moveTo(0.5f, designPoint(kBarX, y - 20)),
                                         moveTo(0.3f, designPoint(kBarX, y))));
    }
}

void CleaningLayer::btns2Action(float) {
    for (Tool& tool : toolTable) {
        // The tools rest at toolY, not slotY: the hammer settles at 154 over a slot at 150. Both
        // timers fire after the same second with equal move times, so a tool and its slot come
        // down together.
        float y = tool.info.toolY;
        tool.sprite->runAction(sequence(moveTo(0.5f, designPoint(kBarX, y - 20)),
                                        moveTo(0.3f, designPoint(kBarX, y))));
    }
}

void CleaningLayer::ClickedButton1(Node*) { pickTool(Cleaner); }
void CleaningLayer::ClickedButton2(Node*) { pickTool(Brush); }
void CleaningLayer::ClickedButton3(Node*) { pickTool(Cloth); }
void CleaningLayer::ClickedButton4(Node*) { pickTool(Hammer); }

// The scales are factors of the screen scale. The brush, for example, swells to 1.0 in 0.3 s and
// shrinks to 0.6 in the next 0.3 s, as the sign that it was taken.
void CleaningLayer::pickTool(ToolKind kind) {
    const Tool& tool = toolTable[kind];
    const ToolInfo& info = tool.info;
    app::playEffect("tools_picked.mp3");
    tool.sprite->runAction(sequence(scaleTo(0.3f, xScale * info.pickUp, yScale * info.pickUp),
                                    scaleTo(0.3f, xScale * info.pickDown, yScale * info.pickDown)));
    // Drawn above everything; the others are dropped. Nothing stops a tool being picked again.
    tools.pick(kind);
}

void CleaningLayer::sendBack(ToolKind kind, Vec2 at) {
    const Tool& tool = toolTable[kind];
    // onTouchEnded asks this for all four tools, selected or not. The point of the lift decides
    // which one is meant, so a tool lying elsewhere is left alone.
    if (!hit(tool.sprite, at)) return;
    // The wiping loops stop even when the gate keeps the tool out.
    if (tool.info.wipes) Audio::instance().stopAllEffects();
    if (!tools.mayReturn(kind)) return;
    // Two separate steps: sendBack gives the tool up, putBack places its sprite on the bar.
    // hammerOnBench uses the first without the second, because there the hammer travels home by
    // its own actions.
    tools.sendBack(kind);
    tools.putBack(kind);
    for (int k = 0; k < tool.arrowCount; ++k) tool.arrows[k]->setVisible(false);
    // The sweeping animation repeats forever and would go on playing on the bar. Stopping all
    // actions also ends a pick-up scaling that is still running.
    if (kind == Cleaner) tool.sprite->stopAllActions();
    app::playEffect("tool_fly_back.mp3");
}

// ---- tasks and progress -----------------------------------------------------------------------

void CleaningLayer::taskDone(bool& done) {
    // The flag is passed by reference so the four tasks can share this code. The count must
    // advance before progressBar_method, which picks the fill, the sound and the final steps from
    // the new count.
    done = true;
    progress.advance();
    progressBar_method();
}

void CleaningLayer::tool1done(float) { taskDone(garbageDone); }
void CleaningLayer::tool2done(float) { taskDone(scratchesDone); }
void CleaningLayer::tool3done(float) { taskDone(stainsDone); }
void CleaningLayer::tool4done(float) { taskDone(benchDone); }

void CleaningLayer::progressBar_method() {
    // The trip, with the fill of this count; a count above four only makes the trip.
    const int count = progress.show();
    // A burst fired shortly before may still hold the gate shut. With the bench as fourth task,
    // benchsound fires at 1.2 s with a length of 0.4, so its gate would open at 1.6 s, but
    // tool4done comes at 1.5 s. Without this call the final burst would only show the bench's
    // burst again.
    burst.open();
    if (count >= 1 && count <= 4) {
        if (count == 4)
            particleMethod("end_particles.plist", 0.9f, 1, {512, 670})->setPosVar({200, 50});
        scheduleOnce(&CleaningLayer::progressSound, 0.3f);
    }
    if (count == 4) scheduleOnce(&CleaningLayer::decBtnOut, 2.0f);
}

void CleaningLayer::progressSound(float) {
    const int count = progress.count();
    if (count >= 1 && count <= 3) app::playEffect("progress_bar.mp3");
    if (count == 4) app::playEffect("particles_sparkle.mp3");
}

// ---- particle bursts --------------------------------------------------------------------------

ParticleSystem* CleaningLayer::particleMethod(const char* file, float a, float b, Vec2 at) {
    // The callers chain setPosVar onto the result without a null test, so the current system is
    // returned rather than what fire gives back. While the gate is shut that is the earlier burst,
    // and the new spread then applies to it.
    burst.fire(file, a, b, designPoint(at.x, at.y));
    return burst.system();
}

// ---- touches ----------------------------------------------------------------------------------

void CleaningLayer::gameTouchBegan(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hit(homeButton, p)) runCallback(homeButton, &GameLayer::ClickedHome);
    // The bar in its order, the garbage pile between the cleaner and the brush.
    for (Tool& tool : toolTable) {
        // These tests are independent, not a chain of else branches: a touch on overlapping
        // sprites runs the handler of each one it hits.
        if (hit(tool.sprite, p)) runCallback(tool.sprite, tool.info.picked);
        if (&tool == &toolTable[Cleaner] && hit(garbagePile, p))
            runCallback(garbagePile, &CleaningLayer::ClickedGarbage);
    }
    if (hit(decorButton, p)) runCallback(decorButton, &CleaningLayer::ClickedDecBtn);
    if (hit(tickButton, p)) runCallback(tickButton, &CleaningLayer::thanksPopUp);
}

void CleaningLayer::anyTouchBegan(Touch* touch) {
    // The close-up and the note are tested where they are drawn, inside their moving shades.
    Vec2 z = benchZoom->convertToNodeSpace(touch->getLocation());
    if (hit(zoomHammer, z)) runCallback(zoomHammer, &CleaningLayer::ClickedHammer);
    // Closing is allowed with loose bolts left. The bench then stays broken, and bringing the
    // hammer to it again reopens the close-up with any fixed bolt still fixed.
    if (hit(closeButton, z)) {
        zoomHammerActive = false;
        scheduleOnce(&CleaningLayer::benchLayerPopout, 0.2f);
    }
    if (finish.okTouched(touch->getLocation()))
        runCallback(finish.okButton, &CleaningLayer::ClickedOk_btn);
}

void CleaningLayer::onTouchMoved(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // sweepDrag clears pileGrabbed, so while the cleaner is still selected a touch on the pile
    // does not drag it. The cleaner has to go back to the bar first.
    if (tools.selected(Cleaner)) sweepDrag(p);
    if (pileGrabbed) {
        garbageHand->setVisible(false);
        tools.deselect(Cleaner);
        garbagePile->setPosition(p);
    }
    if (tools.selected(Brush)) rubDrag(scratchTask, p);
    if (tools.selected(Cloth)) rubDrag(stainTask, p);
    if (tools.selected(Hammer)) {
        tools.follow(Hammer, p);
        // The bolt tests cover the gap after the second bolt is fixed: benchDone follows only 0.2
        // s + 1.5 s later, and until then a held hammer would bring the arrow back.
        if (!benchDone && (!bolt1Fixed || !bolt2Fixed)) benchArrow->setVisible(true);
    }
    // The hammer and bolts are children of benchZoom, so the finger is converted to its points.
    // Layer coordinates would be off by the close-up's place and scale.
    if (zoomHammerActive) zoomHammerDrag(benchZoom->convertToNodeSpace(touch->getLocation()));
}

void CleaningLayer::onTouchEnded(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    sendBack(Cleaner, p);
    pileDrop();
    sendBack(Brush, p);
    sendBack(Cloth, p);
    // Must come before the hammer's own sendBack. When the hammer lands on the bench this shuts
    // its gate, so the call after it is refused and does not cut the taps short.
    hammerOnBench();
    sendBack(Hammer, p);
}

// ---- sweeping ---------------------------------------------------------------------------------

bool CleaningLayer::allSwept() const {
    for (bool swept : garbageSwept)
        if (!swept) return false;
    return true;
}

void CleaningLayer::sweepDrag(Vec2 p) {
    // A timer handler receives only the elapsed time, so the number of the piece has to be built
    // into the handler itself: entry k must be the one that sweeps piece k.
    static void (CleaningLayer::*const kSweepHandlers[kGarbage])(float) = {
        &CleaningLayer::garbage1Action, &CleaningLayer::garbage2Action,
        &CleaningLayer::garbage3Action, &CleaningLayer::garbage4Action,
        &CleaningLayer::garbage5Action, &CleaningLayer::garbage6Action,
        &CleaningLayer::garbage7Action};
    pileGrabbed = false;
    // Design-point offsets, stretched with the screen like the broom itself: it hangs 70 below
    // the finger, its bristles 110 lower still. Unscaled, the bristles would sweep beside the
    // garbage on any other screen.
    tools.follow(Cleaner, p);
    cleanerTip->setPosition(p + designOffset(0, -180));
    // From the drop into the bin the task is over, though it counts 1.1 s later: sweeping the
    // first piece again in that time would bring the pile back out and drop it in twice.
    if (garbageDone || pileInBin) return;
    for (int k = 0; k < kGarbage; ++k)
        if (!garbageSwept[k]) garbageArrows[k]->setVisible(true);
    for (int k = 0; k < kGarbage; ++k) {
        // Swept pieces still count as garbage under the broom: it keeps sweeping over them.
        if (!app::overlap(cleanerTip, garbageItems[k])) continue;
        cleaner_animation();
        if (garbageSwept[k]) continue;
        // Set at the first contact, although the slide starts a second later. Otherwise the moves
        // made during that second would schedule the same piece again.
        garbageSwept[k] = true;
        scheduleOnce(kSweepHandlers[k], 1.0f);
    }
    // pileArmed makes this happen once. Without it, each further move of the cleaner would show
    // the hand again and restart its timer.
    if (allSwept() && pileArmed) {
        pileArmed = false;
        for (Sprite* item : garbageItems) item->setVisible(false);
        garbagePile->setVisible(true);
        garbageHand->setVisible(true);
        scheduleOnce(&CleaningLayer::handMovement, 0.5f);
    }
}

void CleaningLayer::cleaner_animation() {
    // Asked for once for each piece under the broom: one copy is enough.
    app::runForeverOnce(cleaner, cleanerAnimate,
                        repeatForever(animate(Animation::create(cleanerFrames, 0.1f))));
}

// Runs a second after the contact, and the arrow stays up until then. Piece 3, for example, turns
// to 150 degrees while sliding from (300, 250) to (660, 220) in 1.2 s, with its dust left behind
// at (300, 240).
void CleaningLayer::sweepPiece(int k) {
    const Sweep& s = kSweeps[k];
    garbageArrows[k]->setVisible(false);
    garbageItems[k]->runAction(spawn(rotateTo(s.seconds, s.degrees),
                                     moveTo(s.seconds, designPoint(s.to.x, s.to.y))));
    particleMethod("broom_dust.plist", 0.1f, 0.4f, {s.dust.x, s.dust.y});
    app::playEffect("dust_clean.mp3");
}

void CleaningLayer::garbage1Action(float) { sweepPiece(0); }
void CleaningLayer::garbage2Action(float) { sweepPiece(1); }
void CleaningLayer::garbage3Action(float) { sweepPiece(2); }
void CleaningLayer::garbage4Action(float) { sweepPiece(3); }
void CleaningLayer::garbage5Action(float) { sweepPiece(4); }
void CleaningLayer::garbage6Action(float) { sweepPiece(5); }
void CleaningLayer::garbage7Action(float) { sweepPiece(6); }

void CleaningLayer::handMovement(float) {
    // The hand swings between its starting place and a point near the bin, 1.6 s for a round trip,
    // to show where the pile should be dragged.
    app::runForeverOnce(garbageHand, garbageHandMove,
                        repeatForever(sequence(moveTo(0.8f, designPoint(750, 380)),
                                               moveTo(0.8f, designPoint(625, 300)))));
}

void CleaningLayer::ClickedGarbage(Node*) { pileGrabbed = true; }

void CleaningLayer::pileDrop() {
    // Runs at every lift, whatever was being held. The allSwept test keeps the pile from being
    // dropped before the pieces have been collected; any lift that is not a drop sets the pile
    // back at its resting place.
    if (app::overlap(garbagePile, binTarget) && allSwept()) {
        particleMethod("brush_clean.plist", 0.2f, 0.4f, {312, 70})->setPosVar({600, 100});
        garbagePile->runAction(
            sequence(rotateBy(0.3f, 360), moveTo(0.5f, designPoint(815, 265))));
        app::playEffect("dustbin_dump.mp3");
        // The turn and the move take 0.3 s + 0.5 s, so the pile disappears 0.2 s before it reaches
        // the centre of the bin, as if it had fallen inside.
        scheduleOnce(&CleaningLayer::garbageHide, 0.6f);
        // Once in the bin the pile is no longer "all swept": the drop cannot repeat.
        garbageSwept[0] = false;
        pileInBin = true;
    } else {
        garbagePile->setPosition(designPoint(675, 220));
    }
}

void CleaningLayer::garbageHide(float) {
    pileArmed = true;
    garbagePile->setVisible(false);
    app::playEffect("trash_into_trash_can.wav");
    particleMethod("smoke.plist", 0.3f, 0.2f, {815, 340});
    scheduleOnce(&CleaningLayer::tool1done, 0.5f);
}

// ---- rubbing ----------------------------------------------------------------------------------

void CleaningLayer::rubDrag(RubTask& task, Vec2 p) {
    const Tool& tool = toolTable[task.tool];
    // The tool keeps following the finger after its task is done; only the work below stops.
    tools.follow(task.tool, p);
    if (task.done) return;
    for (int k = 0; k < task.count; ++k)
        if (!*task.touched[k]) (*task.arrows[k])->setVisible(true);
    // After 3 s rubHint brings the arrows back for marks that are not gone yet, including those
    // whose arrow was hidden by rubbing.
    scheduleOnce(task.hint, 3.0f);
    // The marks fade in timers, not here, so this loop sees the result of earlier steps. The task
    // is completed by the first move made after the last mark has reached zero.
    bool allGone = true;
    for (int k = 0; k < task.count; ++k) {
        Sprite* mark = *task.marks[k];
        if (app::overlap(tool.sprite, mark)) {
            (*task.arrows[k])->setVisible(false);
            // One step pending per mark: rubbing on takes one step about every 0.2 s.
            scheduleOnce(task.steps[k], 0.2f);
        }
        if (mark->getOpacity() != 0) allGone = false;
    }
    // task.finished runs a second later, and moves in that time still get this far because the
    // task is not yet done. finishArmed keeps them from counting it twice.
    if (allGone && task.finishArmed) {
        task.finishArmed = false;
        particleMethod(task.burstFile, 0.3f, 0.4f, task.burstAt)->setPosVar(task.burstSpread);
        app::playEffect("sparkle.mp3");
        scheduleOnce(task.finished, 1.0f);
        for (int k = 0; k < task.count; ++k) (*task.marks[k])->setOpacity(0);
    }
}

void CleaningLayer::rubStep(RubTask& task, int k) {
    Sprite* mark = *task.marks[k];
    // The opacity is unsigned: one step below zero would wrap to 205 and the mark would reappear.
    // A step can still arrive late, so the test belongs here and not only in rubDrag.
    if (mark->getOpacity() == 0) return;
    *task.touched[k] = true;
    // The values run 255, 204, 153, 102, 51, 0. The step must divide 255 exactly, because rubDrag
    // and the test above look for zero itself; a step of 50 would leave 5 and then wrap.
    mark->setOpacity(static_cast<uint8_t>(mark->getOpacity() - kRubStep));
    // Each step adds a loop; letting the tool go over itself (or fixing a bolt) stops them.
    app::playEffect("toolwipe.mp3", true);
}

void CleaningLayer::rubHint(RubTask& task) {
    // Wider than the test in rubDrag, which shows arrows only for untouched marks: a half-rubbed
    // mark, say at 102, gets its arrow back here.
    for (int k = 0; k < task.count; ++k)
        if (!*task.touched[k] || (*task.marks[k])->getOpacity() != 0)
            (*task.arrows[k])->setVisible(true);
}

void CleaningLayer::scratch1Action(float) { rubStep(scratchTask, 0); }
void CleaningLayer::scratch2Action(float) { rubStep(scratchTask, 1); }
void CleaningLayer::scratch3Action(float) { rubStep(scratchTask, 2); }
void CleaningLayer::scratch4Action(float) { rubStep(scratchTask, 3); }
void CleaningLayer::cloth1Action(float) { rubStep(stainTask, 0); }
void CleaningLayer::cloth2Action(float) { rubStep(stainTask, 1); }
void CleaningLayer::cloth3Action(float) { rubStep(stainTask, 2); }
void CleaningLayer::cloth4Action(float) { rubStep(stainTask, 3); }
void CleaningLayer::cloth5Action(float) { rubStep(stainTask, 4); }
void CleaningLayer::cloth6Action(float) { rubStep(stainTask, 5); }
// The sticker is mark 6, after the stains 0 to 5. These numbers must match the order of the lists
// given to stainTask in the constructor.
void CleaningLayer::stickerAction(float) { rubStep(stainTask, 6); }
void CleaningLayer::scratchAction(float) { rubHint(scratchTask); }
void CleaningLayer::clothAction(float) { rubHint(stainTask); }

// ---- the bench --------------------------------------------------------------------------------

void CleaningLayer::hammerOnBench() {
    if (!app::overlap(hammer, bench)) return;
    benchArrow->setVisible(false);
    if (tools.mayReturn(Hammer) && !benchDone) {
        // Gives the hammer up first, so that it no longer follows the finger while the actions
        // below move it.
        tools.sendBack(Hammer);
        app::playEffect("hammer.mp3");
        // Three taps on the bench, then back to the bar, still turned a little.
        hammer->setPosition(designPoint(625, 320));
        hammer->runAction(sequence(rotateTo(0.2f, 10), rotateTo(0.2f, 0), rotateTo(0.2f, 10),
                                   rotateTo(0.2f, 0), rotateTo(0.2f, 10),
                                   moveTo(1.0f, designPoint(kBarX, 154)),
                                   scaleTo(0.2f, 0.55f * xScale, 0.55f * yScale)));
        // The turns take 0.2 s each and reach 10 degrees at 0.2, 0.6 and 1.0 s. The close-up
        // therefore starts coming down after the second tap, while the hammer finishes and goes
        // home behind it.
        scheduleOnce(&CleaningLayer::benchLayer, 0.7f);
    } else {
        // Gate closed or bench mended: only back to the bar, and still held.
        tools.scheduleRearm(Hammer);
        tools.putBack(Hammer);
        app::playEffect("tool_fly_back.mp3");
    }
}

void CleaningLayer::benchLayer(float) {
    // Stays off until benchLayerPopout turns it on again. The close-up's own controls are tested
    // in anyTouchBegan for that reason.
    touchActive = false;
    benchShade->runAction(moveTo(0.5f, Vec2{0, 0}));
    // The base and the enlarged bench overshoot by 10 and come back up, in step with each other,
    // so they keep the distance of 55 they were built with.
    benchBase->runAction(
        sequence(moveTo(0.8f, designPoint(512, 425)), moveTo(0.2f, designPoint(512, 435))));
    benchZoom->runAction(
        sequence(moveTo(0.8f, designPoint(512, 480)), moveTo(0.2f, designPoint(512, 490))));
    // A close-up opened again wiggles its bolts once, not twice over.
    looseBolt1->stopAllActions();
    looseBolt2->stopAllActions();
    looseBolt1->runAction(repeatForever(sequence(rotateTo(0.2f, 5), rotateTo(0.2f, 0), wait(1))));
    looseBolt2->runAction(
        repeatForever(sequence(rotateTo(0.2f, -5), rotateTo(0.2f, 0), wait(1))));
}

void CleaningLayer::ClickedHammer(Node*) {
    zoomHammerActive = true;
    zoomHammer->runAction(rotateTo(0.2f, 20));
}

void CleaningLayer::zoomHammerDrag(Vec2 z) {
    // Expects a point in benchZoom's coordinates. With the finger at (400, 175) the tip's centre
    // is at (475, 195), exactly on the first loose bolt.
    zoomHammer->setPosition(z);
    // The striking point is carried ahead of the finger, at the hammer's face.
    hammerTip->setPosition(z.x + 75, z.y + 20);
    // The boxes can be compared directly because the tip and the bolts have the same parent. Fixed
    // bolts are skipped, so they no longer catch the hammer on its way to the other one.
    const Rect tip = hammerTip->getBoundingBox();
    if (!bolt1Fixed && tip.intersectsRect(looseBolt1->getBoundingBox())) {
        zoomHammer->setPosition(kBolts[0].strike.x, kBolts[0].strike.y);
        scheduleOnce(&CleaningLayer::bolt1Action, 0.1f);
    }
    if (!bolt2Fixed && tip.intersectsRect(looseBolt2->getBoundingBox())) {
        zoomHammer->setPosition(kBolts[1].strike.x, kBolts[1].strike.y);
        scheduleOnce(&CleaningLayer::bolt2Action, 0.1f);
    }
}

void CleaningLayer::strikeBolt(int n) {
    const Bolt& bolt = kBolts[n];
    // The hammer ignores the finger for the second until boltFixed runs, so it stays at the bolt
    // while it strikes.
    zoomHammerActive = false;
    zoomHammer->runAction(sequence(rotateTo(0.2f, 15), rotateTo(0.2f, 0)));
    // Played as a loop; boltFixed ends it a second later by stopping all effects.
    app::playEffect("hammer.mp3", true);
    // The first bolt's sparks show from 0.3 to 0.8 s and the second's from 0.3 to 0.7 s, so both
    // are over before the bolt changes its picture at 1 s.
    particleMethod("hammer_hit.plist", bolt.a, bolt.b, {bolt.sparks.x, bolt.sparks.y});
    scheduleOnce(n == 0 ? &CleaningLayer::bolt1fixed : &CleaningLayer::bolt2fixed, 1.0f);
}

void CleaningLayer::bolt1Action(float) { strikeBolt(0); }
void CleaningLayer::bolt2Action(float) { strikeBolt(1); }

void CleaningLayer::boltFixed(int n) {
    (n == 0 ? looseBolt1 : looseBolt2)->setVisible(false);
    (n == 0 ? fixedBolt1 : fixedBolt2)->setVisible(true);
    (n == 0 ? bolt1Fixed : bolt2Fixed) = true;
    // The hammer follows the finger again without being taken anew.
    zoomHammerActive = true;
    Audio::instance().stopAllEffects();
    // The bolts may be fixed in either order; whichever comes second ends the close-up. The flag
    // set just above has to be cleared again, or the hammer would still follow the finger while
    // the close-up leaves.
    if (bolt1Fixed && bolt2Fixed) {
        zoomHammerActive = false;
        scheduleOnce(&CleaningLayer::benchLayerPopout, 0.2f);
    }
}

void CleaningLayer::bolt1fixed(float) { boltFixed(0); }
void CleaningLayer::bolt2fixed(float) { boltFixed(1); }

void CleaningLayer::benchLayerPopout(float) {
    touchActive = true;
    benchShade->runAction(moveTo(2.0f, Vec2{512, 5000}));
    benchBase->runAction(
        sequence(moveTo(0.2f, designPoint(512, 425)), moveTo(0.8f, designPoint(512, 1200))));
    benchZoom->runAction(
        sequence(moveTo(0.2f, designPoint(512, 480)), moveTo(0.8f, designPoint(512, 1200))));
    // Reached from the close button too, so the bench is mended only if both bolts are in. The
    // panels are gone after 1.0 s, the sparkle follows at 1.2 s over the visible bench, and the
    // task counts at 1.5 s.
    if (bolt1Fixed && bolt2Fixed) {
        bench->setTexture("bench_repaired.png");
        scheduleOnce(&CleaningLayer::tool4done, 1.5f);
        scheduleOnce(&CleaningLayer::benchsound, 1.2f);
    }
}

void CleaningLayer::benchsound(float) {
    particleMethod("brush_clean.plist", 0.1f, 0.4f, {585, 300})->setPosVar({120, 50});
    app::playEffect("sparkle.mp3");
}

// ---- decorations and the finish ---------------------------------------------------------------

void CleaningLayer::decBtnOut(float) {
    for (Sprite* slot : toolSlots) slot->runAction(moveTo(0.5f, designPoint(kBarX, 2000)));
    for (Tool& tool : toolTable) tool.sprite->runAction(moveTo(0.5f, designPoint(kBarX, 2000)));
    // Only the first round really moves the button, up to the cleaner's old place. In later rounds
    // the move has nowhere to go and acts as a pause of 0.5 s between pulses, giving a rhythm of
    // 1.1 s.
    decorButton->runAction(repeatForever(sequence(moveTo(0.5f, designPoint(kBarX, 570)),
                                                  scaleTo(0.3f, 1.1f * avgScale),
                                                  scaleTo(0.3f, avgScale))));
    tickButton->runAction(moveTo(0.5f, designPoint(kBarX, 430)));
}

void CleaningLayer::ClickedDecBtn(Node*) {
    // A tool that was still selected would otherwise keep following the finger after the bar has
    // left.
    tools.deselectAll();
    ++decorCount;
    app::playEffect("click.wav");
    // Presses 1 to 3 show entries 1 to 3. The fourth gives 4 % 4 = 0, the starting picture, then
    // resets the count and returns without burst or sparkle. The picture must be set before that
    // return.
    decoration->setTexture(kDecorations[decorCount % 4]);
    if (decorCount >= 4) {
        decorCount = 0;
        return;
    }
    particleMethod("full_clean.plist", 0.3f, 0.2f, {322, 440})->setPosVar({400, 200});
    app::playEffect("sparkle.mp3");
}

void CleaningLayer::thanksPopUp(Node*) {
    pressEven(tickButton);
    app::playEffect("click.wav");
    // The fireworks start at 0.5 s, and the spoken praise follows a second after them, at 1.5 s,
    // when the note has begun to drop in.
    scheduleOnce(&CleaningLayer::levelCompleteParticlesMethod, 0.5f);
    // Keeps the tick and decoration buttons from being pressed under the note. Its OK still works
    // because anyTouchBegan tests it.
    touchActive = false;
    decorButton->stopAllActions();
    // The shade comes down over 2 s; note and OK drop in after 1.2 s; OK pulses from now on.
    app::Finish::Arrival down;
    down.shadeMove = 2.0f;
    down.noteWait = 1.2f;
    finish.comeDown(down);
    finish.pulseOk({});
}

void CleaningLayer::levelCompleteParticlesMethod(float) {
    app::playEffect("particles_sparkle.mp3");
    finish.fireworks();
    scheduleOnce(&CleaningLayer::well_done_sound, 1.0f);
}

void CleaningLayer::well_done_sound(float) { app::playEffect("well_done.mp3"); }

void CleaningLayer::ClickedOk_btn(Node*) {
    changeScene(app::Route::Map, 1.0f);
    pressEven(finish.okButton);
    app::playEffect("click.wav");
}
