/*
 * Runs the repair of a bus cabin as five tasks that share one progress count. A touch takes up a
 * tool, each move drags it and tests it against its target, and a match takes it out of the hand
 * and plays the repair. A done flag for each task lets it advance the count once. A timer then
 * runs progressBar_method: at four the magnifier replaces the other tools, at five the gear lever
 * is freed for the closing drive. Opening a menu turns touchActive off, so menu buttons and music
 * parts are handled outside gameTouchBegan.
 */
#include "scenes/service/RepairingScene.h"

#include <string>

#include "app/Globals.h"
#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "app/host/AdmobHelper.h"

using namespace frost;
using app::hit;
using app::indexed;
using app::numberedFile;
using app::overlap;
using app::playEffect;

namespace {

// Entry k here and in the next table belongs to the same spot, drawn from dirty_k.png. Each arrow
// stands to the left of its spot and a little above it.
constexpr Vec2 kDirtArrowPoints[RepairingScene::kDirt] = {{475, 186}, {75, 331},  {353, 324},
                                                          {762, 234}, {145, 195}, {567, 338}};
constexpr Vec2 kDirtPoints[RepairingScene::kDirt] = {{541, 129}, {115, 303}, {406, 288},
                                                     {831, 209}, {208, 150}, {599, 292}};
constexpr float kBoltX[RepairingScene::kBolts] = {178, 269, 761, 848};
// Where the screwdriver stands while it turns bolt k. Its tip is 40 right of and 45 below the
// tool, so spot 0 at (142, 420) puts the tip at (182, 375), beside the bolt at (178, 377).
constexpr float kSpotX[RepairingScene::kBolts] = {142, 233, 724, 810};
// In the pixels of the dashboard picture, not in design points, because the meters are its
// children.
constexpr Vec2 kMeterPoints[RepairingScene::kMeters] = {{532, 291}, {601, 249}, {599, 335}};
// Used by both the panel menu and the wheel menu, so moving a point moves a thumb in each.
constexpr Vec2 kThumbPoints[RepairingScene::kChoices] = {{379, 487}, {564, 493}, {466, 372},
                                                         {658, 374}};
// The index is also the number in the picture's name. Part 3 is the one dragMusicParts accepts
// only after the other three, so the order matters.
constexpr Vec2 kMusicHomePoints[RepairingScene::kMusicParts] = {{536, 288}, {431, 288},
                                                                {340, 288}, {657, 288}};

// The finished player: the three case copies take these parts' pictures.
const char* const kWholePlayer[3] = {"music_part0.png", "music_part1.png", "music_part3.png"};

// One of the three bursts: its node name, timer names and log lines. Each is seen from its
// showAfter for its visibleFor, and a call made while its last one runs is dropped.
app::BurstSettings burstSettings(const char* name, const char* show, const char* hide,
                                 const char* gate, const char* showLog, const char* hideLog) {
    // The three bursts below pass different timer names, so each one is shown, hidden and freed by
    // timers of its own.
    app::BurstSettings s;
    s.name = name;
    s.madeLog = "particle Called";
    s.showLog = showLog;
    s.hideLog = hideLog;
    s.showTimer = show;
    s.hideTimer = hide;
    s.gateTimer = gate;
    return s;
}

}  // namespace

const app::BurstSettings RepairingScene::kParticles =
    burstSettings("particles", "particleVisible", "particleVisibleFlase", "stopParticleMethod",
                  "visisble", "not visisble");
const app::BurstSettings RepairingScene::kParticles1 =
    burstSettings("particles1", "particleVisible2", "particleVisibleFlase2", "stopParticleMethod2",
                  "visisble", "not visisble");
const app::BurstSettings RepairingScene::kBarParticles =
    burstSettings("barParticles", "particleVisible1", "particleVisibleFlase1",
                  "stopParticleMethod1", "visisble1", "not visisble1");

// Five repairs, "progressBar_1.png" .. "progressBar_5.png".
const app::ProgressSettings RepairingScene::kProgress = [] {
    app::ProgressSettings s;
    s.fillFormat = "progressBar_%d.png";
    s.steps = 5;
    return s;
}();

// Each tool has its own pick-up gate (the magnifier shares the steering tool's), and nothing
// stops two tools from being held at once.
const app::ToolBarSettings RepairingScene::kToolBar = [] {
    app::ToolBarSettings s;
    s.gate = app::ToolBarSettings::Gate::Pick;
    s.exclusive = false;
    return s;
}();

// The note comes down with its shade, which waits at design y 2000 above the menus' shades.
const app::FinishSettings RepairingScene::kFinish = [] {
    app::FinishSettings s;
    s.shadeParked = {0, 2000};
    s.shadeZ = 100;
    s.noteAt = {512, 434};
    s.okAt = {510, 322};
    return s;
}();

// ---- building ---------------------------------------------------------------------------------

bool RepairingScene::init() {
    if (!GameLayer::init()) return false;
    setName("RepairingScene");
    app::prepareEffects({"door_click.wav", "gear_click.mp3", "gear_click.wav", "hair_clip.mp3", "open_screw.mp3",
                         "particles_sparkle.mp3", "popupItems_click_sound.wav", "progress_bar.mp3", "screwdriver.mp3",
                         "sound_for_mirror.mp3", "sparkle.mp3", "tool_fly_back.mp3", "tools_picked.mp3",
                         {"toolwipe.mp3", 5.0f}, "well_done.mp3", "wipers.wav"});
    if (AdmobHelper::isAdShowing)
        AdmobHelper::showAd();
    else
        AdmobHelper::hideAd();

    touchActive = true;
    // Design points depend on the screen, so the spots are worked out at run time and kept as
    // screen points.
    for (int k = 0; k < kBolts; ++k) screwdriverSpots[k] = designPoint(kSpotX[k], 420);

    buildCabin();
    buildDashboard();
    busTop = addScaledSprite("bus_top.png", "busTop", 512, 738);

    buildHomeButton();
    app::slideInHome(*this);

    progressBar = addScaledSprite("progress.png", "progressBar", 508, 1135, 101);
    progressFill = addSprite(progressBar, "progressBar_4.png", "progressFill", {261, 37}, 1, 1, 101);
    progress.attach(progressBar, progressFill);

    buildToolsAndDirt();
    buildPanelMenu();
    // Slides in from 100 design points beyond the right edge of the 1024-wide design. The end
    // point and the size have to equal the home given to tools.add, or the tool would come to rest
    // somewhere else after its first flight back.
    steeringTool = addScaledSprite("stearing_tools_0.png", "steeringTool", 1124, 554);
    steeringTool->setScale(0.45f * xScale, 0.45f * yScale);
    steeringTool->runAction(moveTo(0.25f, designPoint(967, 554)));
    buildWheelMenu();

    glassSlot = addScaledSprite("button_base.png", "glassSlot", -200, 420);
    glassSlot->setScale(avgScale);
    glassSlot->runAction(moveTo(0.25f, designPoint(64, 420)));
    glassIcon = addScaledSprite("glass_icon.png", "glassIcon", -200, 420);
    glassIcon->runAction(moveTo(0.25f, designPoint(64, 420)));
    // Waits beyond the left edge until four repairs are counted. Only then does progressBar_method
    // bring it to (65, 550), the home that buildToolBar gives it.
    magnifier = addScaledSprite("magnifir.png", "magnifier", -200, 650, 100);
    magnifier->setScale(0.25f * xScale, 0.25f * yScale);

    buildMusicPlayer();
    finish.build();
    app::Finish::Pulse beat;
    beat.grow = beat.shrink = 0.25f;
    beat.rest = 0;
    finish.pulseOk(beat);

    glassArrow = addScaledSprite("arrow.png", "glassArrow", 0, 0);
    glassArrow->setPosition(screenCentre() + designOffset(0, 100));
    glassArrow->setVisible(false);
    app::pulse(*this, glassArrow, 1.1f, 0.25f);

    // Has to follow the steps that make the tools, since tools.add takes the sprite pointers as
    // they are now.
    buildToolBar();
    buildExitPopup();
    registerListeners();
    return true;
}

// add is given no Tool value, so the order of the five add calls is what ties each sprite to the
// Tool that pick, follow and flyBack use later. A new tool needs the same position in both.
void RepairingScene::buildToolBar() {
    // Each tool's resting place and size (a factor of xScale, yScale), z-orders and re-arm.
    auto settings = [](float rest, int heldZ, int homeZ, const char* timer, float delay) {
        app::ToolSettings t;
        t.drag.homeScale = {rest, rest};
        t.drag.keepScale = false;
        t.drag.heldZ = heldZ;
        t.drag.homeZ = homeZ;
        t.rearmTimer = timer;
        t.rearmDelay = delay;
        return t;
    };
    tools.add(cleaner, designPoint(65, 560), settings(0.5f, 10, 1, "scheduleForCleanerTool", 0.85f));
    tools.add(screwdriver, designPoint(951, 421),
              settings(0.7f, 10, 1, "scheduleForScrewTool", 0.85f));
    tools.add(steeringTool, designPoint(967, 554),
              settings(0.45f, 10, 1, "scheduleForStearingTool", 2.0f));
    // The magnifier uses the steering tool's gate and never shuts it.
    app::ToolSettings lens = settings(0.25f, 500, 100, "scheduleForStearingTool", 2.0f);
    lens.gate = SteeringTool;
    lens.pickClosesGate = false;
    tools.add(magnifier, designPoint(65, 550), lens);
    // The glass icon has no gate of its own: only touchActive holds it back.
    app::ToolSettings glass = settings(1.0f, 50, 1, "", 0);
    glass.pickClosesGate = false;
    tools.add(glassIcon, designPoint(65, 420), glass);
}

// The scale is set outright. A child of a plain layer needs xScale, yScale; a child of a picture
// that is already scaled needs 1, 1, or it would be scaled twice.
Sprite* RepairingScene::addSprite(Node* parent, const char* file, const std::string& name, Vec2 at,
                                  float sx, float sy, int z) {
    Sprite* sprite = app::addChildSprite(parent, file, name, at, z);
    sprite->setScale(sx, sy);
    return sprite;
}

// Places a sprite in the pixels of the dashboard picture, so that it moves and scales with the
// dashboard.
Sprite* RepairingScene::addLocal(const char* file, const char* name, float x, float y) {
    return addSprite(dashboard, file, name, {x, y}, 1, 1);
}

// The layer waits out of view at parked(). It is opened by moving it to (0, 0), where children
// placed with designPoint stand at their screen points.
Layer* RepairingScene::addParkedLayer(const char* name, int z) {
    auto* layer = Layer::create();
    layer->setName(name);
    layer->setPosition(parked());
    addChild(layer, z);
    return layer;
}

void RepairingScene::buildCabin() {
    road = addScaledSprite("main_road_0.png", "road", 0, 0);
    road->setPosition(screenCentre());
    brokenGlass = addScaledSprite("broken_mirror_1.png", "brokenGlass", 511, 521);
    // Laid over the broken windscreen at 0.3 of its size and hidden, ready for windscreenTest to
    // grow it into place.
    newGlass = addScaledSprite("glass.png", "newGlass", 511, 521);
    newGlass->setScale(0.3f * xScale, 0.3f * yScale);
    newGlass->runAction(hide());
    // 100 design points above the centre, where the glass arrow points (and the icon comes to
    // rest): the drop point has to move with the windscreen on every screen.
    glassTarget = addScaledSprite("music_part3.png", "glassTarget", 0, 0);
    glassTarget->setPosition(screenCentre() + designOffset(0, 100));
    // Used for its position alone, so it does not matter which picture it carries.
    glassTarget->setVisible(false);
    rightWiper = addScaledSprite("wiper_0.png", "rightWiper", 736, 537);
    rightWiper->setFlippedX(true);
    leftWiper = addScaledSprite("wiper_0.png", "leftWiper", 255, 537);
    sideMirror = addScaledSprite("side_mirror.png", "sideMirror", 87, 659);
    busSide1 = addScaledSprite("bus_side1.png", "busSide1", 108, 535);
    busSide2 = addScaledSprite("bus_side2.png", "busSide2", 924, 520);
}

void RepairingScene::buildDashboard() {
    dashboard = addScaledSprite("bus_base.png", "dashboard", 512, 170);
    steeringBase = addLocal("bus_stearing_base.png", "steeringBase", 747, 292);
    middlePanel = addScaledSprite("bus_midde_n.png", "middlePanel", 512, 339);
    mapBase = addLocal("bus_map_base.png", "mapBase", 158, 301);
    // Each meter is two pictures on one point, the "on" one with opacity 0. scheduleFormap swaps
    // the opacities when the dirt is gone, and the map further down works the same way.
    for (int k = 0; k < kMeters; ++k) {
        Vec2 at = kMeterPoints[k];
        metersOff[k] = addLocal(numberedFile("meter_%d_0.png", k).c_str(),
                                indexed("metersOff", k).c_str(), at.x, at.y);
        metersOn[k] = addLocal(numberedFile("meter_%d.png", k).c_str(),
                               indexed("metersOn", k).c_str(), at.x, at.y);
        metersOn[k]->setOpacity(0);
    }
    steeringBase1 = addLocal("stearing_base_1.png", "steeringBase1", 809, 241);
    rightLightBase1 = addLocal("lighr_right_base.png", "rightLightBase1", 982, 279);
    rightLightBase2 = addLocal("lighr_right_base.png", "rightLightBase2", 981, 319);
    rightLight1 = addLocal("light_right_1.png", "rightLight1", 982, 279);
    rightLight2 = addLocal("light_right_2.png", "rightLight2", 981, 319);
    mapOff = addLocal("map_1.png", "mapOff", 155, 320);
    mapOn = addLocal("map.png", "mapOn", 155, 320);
    mapOn->setOpacity(0);
    gearBase = addLocal("gear_base.png", "gearBase", 378, 276);
    gear1 = addLocal("gear_1.png", "gear1", 378, 276);
    // The two hidden targets lie 65 pixels above and below the lever's own (378, 276).
    // gameTouchBegan tests them in the dashboard's coordinates, so they have to stay its children.
    gearUpTarget = addLocal("music_part1.png", "gearUpTarget", 378, 341);
    gearUpTarget->setVisible(false);
    // The lever's other position, on the same point as gear1. leverSwing hides one of the two and
    // shows the other.
    gear2 = addLocal("gear_2.png", "gear2", 378, 276);
    gear2->setVisible(false);
    gearDownTarget = addLocal("music_part1.png", "gearDownTarget", 378, 211);
    gearDownTarget->setVisible(false);
    lightBase = addLocal("light_base.png", "lightBase", 159, 220);
    light = addLocal("light_1.png", "light", 159, 220);
}

void RepairingScene::buildToolsAndDirt() {
    // Slots and tools arrive within a quarter of a second from beyond the edges, x -200 on the
    // left and 1124 on the right. A tool is taken up by touching its slot, so the two have to come
    // to rest at nearly the same point.
    cleanerSlot = addScaledSprite("button_base.png", "cleanerSlot", -200, 550);
    cleanerSlot->setScale(avgScale);
    cleanerSlot->runAction(moveTo(0.25f, designPoint(65, 560)));
    screwdriverSlot = addScaledSprite("button_base.png", "screwdriverSlot", 1124, 422);
    screwdriverSlot->setScale(avgScale);
    screwdriverSlot->runAction(moveTo(0.25f, designPoint(953, 422)));
    steeringToolSlot = addScaledSprite("button_base.png", "steeringToolSlot", 1124, 550);
    steeringToolSlot->setScale(avgScale);
    steeringToolSlot->runAction(moveTo(0.25f, designPoint(953, 560)));
    // Gets no entrance here: it comes in together with the magnifier after the fourth repair.
    magnifierSlot = addScaledSprite("button_base.png", "magnifierSlot", -200, 442, 100);
    magnifierSlot->setScale(avgScale);

    cleaner = addScaledSprite("cleaner_applier.png", "cleaner", -200, 560);
    cleaner->setScale(0.5f * xScale, 0.5f * yScale);
    cleaner->runAction(moveTo(0.25f, designPoint(65, 560)));

    for (int k = 0; k < kDirt; ++k) {
        dirtArrows[k] = addScaledSprite("arrow.png", indexed("dirtArrows", k).c_str(),
                                        kDirtArrowPoints[k].x, kDirtArrowPoints[k].y);
        dirtArrows[k]->setVisible(false);
        app::pulse(*this, dirtArrows[k], 1.1f, 0.2f);
        dirt[k] = addScaledSprite(numberedFile("dirty_%d.png", k).c_str(),
                                  indexed("dirt", k).c_str(), kDirtPoints[k].x, kDirtPoints[k].y);
    }

    screwdriver = addScaledSprite("screwdriver_applier.png", "screwdriver", 1124, 421);
    screwdriver->setScale(0.7f * xScale, 0.7f * yScale);
    screwdriver->runAction(moveTo(0.25f, designPoint(951, 421)));

    // The bolts are scaled like the panel they hold, so the screwdriver finds them on every
    // screen; so are their arrows, which their pulse keeps at the scaled size.
    for (int k = 0; k < kBolts; ++k) {
        bolts[k] = addScaledSprite("bolt.png", indexed("bolts", k).c_str(), kBoltX[k], 377);
        // The loose bolt stands 11 design points above the fitted one (388 against 377). Its home
        // is kept because it flies off with the panel and has to come back for the next time.
        looseBoltHomes[k] = designPoint(kBoltX[k], 388);
        looseBolts[k] = addScaledSprite("bolt_applied.png", indexed("looseBolts", k).c_str(),
                                        kBoltX[k], 388);
        looseBolts[k]->runAction(hide());
        boltArrows[k] = addScaledSprite("arrow.png", indexed("boltArrows", k).c_str(), kBoltX[k], 437);
        boltArrows[k]->setRotation(45);
        boltArrows[k]->setVisible(false);
        app::pulse(*this, boltArrows[k], 1.1f, 0.2f);
    }

    steeringWheel = addScaledSprite("stearing_n.png", "steeringWheel", 812, 189);
    steeringWheel->setScale(avgScale);
    // A hidden half-size bolt that stands for the working end of the screwdriver. boltTest moves
    // it along and tests it, not the whole tool, against the bolts.
    screwdriverTip = addScaledSprite("bolt.png", "screwdriverTip", 64, 540);
    screwdriverTip->setScale(0.5f * xScale, 0.5f * yScale);
    screwdriverTip->setVisible(false);
}

void RepairingScene::buildPanelMenu() {
    panelMenu = addParkedLayer("panelMenu", 101);
    panelShade = addShade("panelShade", parked(), 100);
    panelMenuBoard = addSprite(panelMenu, "stearing_menu.png", "panelMenuBoard",
                               screenCentre() + designOffset(0, 50), xScale, yScale);
    // Scaled like the other two close buttons: the picture and its touch area take the same
    // share of the screen on both axes.
    panelMenuClose = addSprite(panelMenu, "close_btn.png", "panelMenuClose", designPoint(730, 576),
                               xScale, yScale);
    // Thumb k offers bus_midde_k.png, the picture choosePanel puts on the panel.
    for (int k = 0; k < kChoices; ++k)
        panelThumbs[k] = addSprite(panelMenu, numberedFile("bus_midde_thumb_%d.png", k).c_str(),
                                   indexed("panelThumbs", k),
                                   designPoint(kThumbPoints[k].x, kThumbPoints[k].y), xScale, yScale);
}

void RepairingScene::buildWheelMenu() {
    wheelMenu = addParkedLayer("wheelMenu", 200);
    wheelShade = addShade("wheelShade", parked(), 100);
    // The boards stand at the screen's centre (50 design points up), which is the layer's own
    // centre only on a screen whose visible area starts at (0, 0).
    wheelMenuBoard = addSprite(wheelMenu, "stearing_menu.png", "wheelMenuBoard",
                               screenCentre() + designOffset(0, 50), xScale, yScale);
    wheelMenuClose = addSprite(wheelMenu, "close_btn.png", "wheelMenuClose", designPoint(734, 577),
                               xScale, yScale);
    // Belongs to the scene and not to the wheel menu, so steeringTest can compare it with the
    // steering tool while the menu is parked.
    steeringTarget = addScaledSprite("light_right_1.png", "steeringTarget", 800, 79);
    steeringTarget->setVisible(false);
    for (int k = 0; k < kChoices; ++k)
        wheelThumbs[k] = addSprite(wheelMenu, numberedFile("stearing_thumb_%d.png", k).c_str(),
                                   indexed("wheelThumbs", k),
                                   designPoint(kThumbPoints[k].x, kThumbPoints[k].y), xScale, yScale);
    steeringArrow = addScaledSprite("arrow.png", "steeringArrow", 768, 122);
    steeringArrow->setScale(1.5f * xScale, 1.5f * yScale);
    steeringArrow->setRotation(-80);
    steeringArrow->setVisible(false);
    // This arrow is larger than the others, so its pulse runs between 1.5 and 1.6 times the screen
    // scale.
    steeringArrow->runAction(
        repeatForever(sequence(scaleTo(0.2f, 1.6f * xScale, 1.6f * yScale),
                               scaleTo(0.2f, 1.5f * xScale, 1.5f * yScale))));
}

void RepairingScene::buildMusicPlayer() {
    // The player as seen in the cabin, at (0, 0) from the start. musicPopup is a second layer, the
    // close-up in which the child puts the parts together.
    musicPlayer = Layer::create();
    musicPlayer->setName("musicPlayer");
    musicPlayer->setPosition(0, 0);
    addChild(musicPlayer, 0);
    wire = addSprite(musicPlayer, "wire.png", "wire", designPoint(519, 765), xScale, yScale);
    // Stays hidden until finishPlayer. Until then the three copies below all show the same empty
    // case.
    playerPart2 = addSprite(musicPlayer, "music_part2.png", "playerPart2", designPoint(514, 641),
                            xScale, yScale);
    playerPart2->setVisible(false);
    for (int k = 0; k < 3; ++k)
        playerParts[k] = addSprite(musicPlayer, "pop_up_music_base.png", indexed("playerParts", k),
                                   designPoint(514, 641), xScale, yScale);

    musicPopup = addParkedLayer("musicPopup", 200);
    musicShade = addShade("musicShade", parked(), 100);
    // A child of musicPlayer, although it is made among the popup's nodes; playerTest therefore
    // has to convert its position before comparing it with the magnifier.
    playerTarget = addSprite(musicPlayer, "light_right_1.png", "playerTarget", designPoint(567, 591),
                             xScale, yScale);
    playerTarget->setVisible(false);
    musicBoard = addSprite(musicPopup, "watch_base.png", "musicBoard", screenCentre(), xScale,
                           yScale);
    musicClose = addSprite(musicPopup, "close_btn.png", "musicClose", designPoint(725, 529), xScale,
                           yScale);
    musicCase = addSprite(musicPopup, "pop_up_music_base.png", "musicCase", designPoint(512, 440),
                          xScale, yScale);

    gearArrow = addScaledSprite("arrow.png", "gearArrow", 330, 365);
    gearArrow->setVisible(false);
    app::pulse(*this, gearArrow, 1.1f, 0.2f);

    // Only its position is used (the parts' drop point); scaled like every other marker.
    musicTarget = addSprite(musicPopup, "light_right_1.png", "musicTarget", designPoint(512, 440),
                            xScale, yScale);
    musicTarget->setVisible(false);
    magnifierArrow = addScaledSprite("arrow2.png", "magnifierArrow", 572, 607);
    magnifierArrow->setRotation(70);
    magnifierArrow->setVisible(false);
    app::pulse(*this, magnifierArrow, 1.1f, 0.2f);

    // The parts have drag items of their own and no place in the tool bar, whose tools are taken
    // up only while touchActive is on. They lie at 0.4 of their size and grow when they are taken.
    for (int k = 0; k < kMusicParts; ++k) {
        musicPartHomes[k] = designPoint(kMusicHomePoints[k].x, kMusicHomePoints[k].y);
        musicParts[k] = addSprite(musicPopup, numberedFile("music_part%d.png", k).c_str(),
                                  indexed("musicParts", k), musicPartHomes[k], 0.4f * xScale,
                                  0.4f * yScale);
        app::DragSettings part;
        part.homeScale = {0.4f, 0.4f};
        part.keepScale = false;
        musicPartDrags[k] = std::make_unique<app::DragItem>(*this, part);
        musicPartDrags[k]->attach(musicParts[k], musicPartHomes[k]);
    }
    musicPart2Shape = addSprite(musicPopup, "hidden_music_part2.png", "musicPart2Shape",
                                designPoint(340, 288), xScale, yScale);
    musicPart2Shape->setVisible(false);
}

// ---- touches ----------------------------------------------------------------------------------

void RepairingScene::beforeGameTouch(Touch* touch) {
    // These four have to answer while touchActive is off, because opening a menu and starting the
    // drive both turn it off. Each close button is tested in its menu's own coordinates: while the
    // menu is parked, the converted point is shifted by the same distance and misses the button.
    Vec2 p = touch->getLocation();
    if (hit(musicClose, musicPopup->convertToNodeSpace(p))) closeMusicPopup();
    if (hit(panelMenuClose, panelMenu->convertToNodeSpace(p))) closePanelMenu();
    if (hit(wheelMenuClose, wheelMenu->convertToNodeSpace(p))) closeWheelMenu();
    if (finish.okTouched(p)) ClickedOk(finish.okButton);
}

void RepairingScene::gameTouchBegan(Touch* touch) {
    // The tests do not exclude each other, and a hit does not end the method. Most tools are
    // tested by their slot, so what counts is where the slot is and not where the tool happens to
    // be.
    Vec2 p = touch->getLocation();
    if (hit(homeButton, p)) {
        // Here Home presses on its per-axis scale, and keeps that scale afterwards.
        pressScaled(homeButton);
        runCallback(homeButton, &GameLayer::ClickedHome);
    }
    Vec2 inDash = dashboard->convertToNodeSpace(p);
    // One touch cannot shift both ways: shiftUp leaves gearDownReady false until its timer fires
    // 1.4 s later.
    if (gearUpReady && hit(gearUpTarget, inDash)) shiftUp();
    if (gearDownReady && hit(gearDownTarget, inDash)) shiftDown();
    if (tools.mayPick(Cleaner) && hit(cleanerSlot, p)) pickCleaner();
    if (tools.mayPick(Screwdriver) && hit(screwdriverSlot, p)) takeUp(Screwdriver, Hint::Bolts);
    if (tools.mayPick(SteeringTool) && hit(steeringToolSlot, p))
        takeUp(SteeringTool, Hint::Steering);
    // Its shared gate stays open: the magnifier can always be taken up again.
    if (tools.mayPick(Magnifier) && hit(magnifierSlot, p)) takeUp(Magnifier, Hint::Magnifier);
    // The icon itself, not its slot.
    if (tools.mayPick(GlassIcon) && hit(glassIcon, p)) takeUp(GlassIcon, Hint::Glass, 0.1f, 2.5f);
}

void RepairingScene::anyTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    // The music parts and the menu choices work while the scene's own touches are off.
    Vec2 inMusic = musicPopup->convertToNodeSpace(p);
    for (int k = 0; k < kMusicParts; ++k) {
        if (!hit(musicParts[k], inMusic)) continue;
        // The part comes to the finger on the next move, when dragMusicParts calls follow.
        musicPartDrags[k]->grab();
        musicParts[k]->runAction(scaleTo(0.25f, xScale, yScale));
        playEffect("tools_picked.mp3");
    }
    Vec2 inPanel = panelMenu->convertToNodeSpace(p);
    Vec2 inWheel = wheelMenu->convertToNodeSpace(p);
    // As with the close buttons, a parked menu's thumbs are out of reach because the point is
    // converted to the menu's own coordinates.
    for (int k = 0; k < kChoices; ++k) {
        if (hit(panelThumbs[k], inPanel)) choosePanel(k, p);
        if (hit(wheelThumbs[k], inWheel)) chooseWheel(k, p);
    }
}

void RepairingScene::onTouchMoved(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    // follow moves the tool if it is held and tells whether it did, so a task is tested only while
    // its own tool is in the hand, and at the tool's new position.
    if (tools.follow(Cleaner, p)) cleaningTest();
    if (tools.follow(Screwdriver, p)) boltTest();
    if (tools.follow(SteeringTool, p)) steeringTest();
    if (tools.follow(GlassIcon, p)) windscreenTest();
    if (tools.follow(Magnifier, p)) playerTest();
    dragMusicParts(musicPopup->convertToNodeSpace(p));
    logTouchMoved(touch);
}

void RepairingScene::onTouchEnded(Touch*, Event*) {
    releaseTools();
    releaseMusicParts();
}

void RepairingScene::onTouchCancelled(Touch* touch, Event*) {
    // Touches are never cancelled by the game; the point is read and nothing else happens.
    (void)touch->getLocation();
}

// ---- tools ------------------------------------------------------------------------------------

void RepairingScene::showHints(Hint which) {
    // Each line hides its arrows unless its own hint is asked for, so taking up one tool clears
    // the arrows of the others. dirtLeft and boltArrowOn keep the arrows of finished spots hidden.
    for (int k = 0; k < kDirt; ++k) dirtArrows[k]->setVisible(which == Hint::Dirt && dirtLeft[k]);
    for (int k = 0; k < kBolts; ++k)
        boltArrows[k]->setVisible(which == Hint::Bolts && boltArrowOn[k]);
    // The single arrows show on pick-up even when their task is done.
    steeringArrow->setVisible(which == Hint::Steering);
    magnifierArrow->setVisible(which == Hint::Magnifier);
    glassArrow->setVisible(which == Hint::Glass);
}

void RepairingScene::pickCleaner() {
    tools.pick(Cleaner);
    // Jumps to full size at once, where takeUp lets the other tools grow. Its sound also differs:
    // a looping wipe joins in 0.4 s later.
    cleaner->setScale(xScale, yScale);
    playEffect("tools_picked.mp3");
    scheduleOnce(&RepairingScene::soundForCloth, 0.4f);
    showHints(Hint::Dirt);
}

// grow is the time in seconds and factor the size in the hand, in units of the screen scale: the
// glass icon reaches 2.5 times its size in 0.1 s.
void RepairingScene::takeUp(Tool t, Hint hint, float grow, float factor) {
    tools.pick(t);
    tools.tool(t)->runAction(scaleTo(grow, factor * xScale, factor * yScale));
    playEffect("tools_picked.mp3");
    showHints(hint);
}

void RepairingScene::releaseTools() {
    // A tool its task took out of the hand is no longer held, and nothing happens here.
    const app::FlyBack flight{0, false, 0.25f, 0.5f};
    if (held(Cleaner)) {
        tools.sendBack(Cleaner);
        tools.putBack(Cleaner);  // at once, no flight
        // Ends the looping wipe sound. This has to come before the fly-back sound, which it would
        // otherwise cut off as well.
        Audio::instance().stopAllEffects();
        for (int k = 0; k < kDirt; ++k)
            if (dirtLeft[k]) dirtArrows[k]->setVisible(true);
        playEffect("tool_fly_back.mp3");
    }
    if (flyHome(Screwdriver, flight))
        for (int k = 0; k < kBolts; ++k)
            if (boltArrowOn[k]) boltArrows[k]->setVisible(true);
    // flyHome stands first in these conditions because it does the work: with the flag first, a
    // tool whose arrow is no longer wanted would stay in the hand.
    if (flyHome(SteeringTool, flight) && steeringArrowOn) steeringArrow->setVisible(true);
    if (flyHome(Magnifier, flight) && magnifierArrowOn) magnifierArrow->setVisible(true);
    if (flyHome(GlassIcon, {0.25f, true, 0.25f, 0.5f}) && glassArrowOn) glassArrow->setVisible(true);
}

bool RepairingScene::flyHome(Tool t, const app::FlyBack& flight) {
    // The answer tells the caller whether this tool was really let go, so that arrows come back
    // only for a tool that was in use.
    if (!held(t)) return false;
    tools.sendBack(t);
    tools.flyBack(t, flight);
    playEffect("tool_fly_back.mp3");
    return true;
}

void RepairingScene::scheduleForTouchOn(float) {
    // Opens the gates of the whole tool bar too, so the tools can be picked again whatever their
    // own re-arm timers are doing.
    touchActive = true;
    tools.openAllGates();
}

// ---- dashboard and windscreen -----------------------------------------------------------------

void RepairingScene::cleaningTest() {
    for (int k = 0; k < kDirt; ++k) {
        // The visibility test keeps a spot that is already gone from being counted a second time.
        if (!dirt[k]->isVisible() || !overlap(cleaner, dirt[k])) continue;
        dirtArrows[k]->setVisible(false);
        // Each move over a spot takes 5 off its opacity. Starting from 255, the 50th such move
        // leaves 5, and the spot is then hidden and counted.
        int opacity = dirt[k]->getOpacity() - 5;
        // The clamp keeps a negative number from wrapping round to a high opacity in the cast.
        dirt[k]->setOpacity(static_cast<uint8_t>(opacity < 0 ? 0 : opacity));
        if (opacity <= 5) {
            dirt[k]->setVisible(false);
            ++dirtCleaned;
            dirtLeft[k] = false;
            log("opacity of %d =%d  && t=%d", k, opacity, dirtCleaned);
        }
    }
    // dirtCleaned stays at kDirt from now on, so without cleaningDone a cleaner taken up again
    // would advance the progress on every move.
    if (dirtCleaned == kDirt && !cleaningDone) {
        progress.advance();
        // Out of the hand now, so lifting the finger afterwards does not run the release in
        // releaseTools on top of the flight below.
        tools.deselect(Cleaner);
        Audio::instance().stopAllEffects();
        // Back to the rest size of a release (half its screen size), on every screen.
        cleaner->runAction(spawn(moveTo(0.25f, designPoint(65, 560)),
                                 scaleTo(0.5f, 0.5f * xScale, 0.5f * yScale)));
        scheduleOnce(&RepairingScene::progressBar_method, 1.0f);
        cleaningDone = true;
        log("tooldone=%d", progress.count());
        scheduleOnce(&RepairingScene::scheduleFormap, 0.5f);
        particles.fire("full_clean_particles.plist", 1.0f, 0.3f, designPoint(512, 170));
        scheduleOnce(&RepairingScene::soundForSparkle, 1.0f);
    }
}

// Loops until stopAllEffects is called. The 5.0f is the same value the sound is prepared with in
// init.
void RepairingScene::soundForCloth(float) { playEffect("toolwipe.mp3", true, 5.0f, 0.0f, 1.0f); }

void RepairingScene::scheduleFormap(float) {
    // The factors are plain 1.05 and 1, without xScale and yScale, because these sprites are
    // children of the dashboard, which is scaled already.
    auto threePulses = [] { return repeat(sequence(scaleTo(0.2f, 1.05f), scaleTo(0.2f, 1.0f)), 3); };
    mapOff->setOpacity(0);
    mapOn->setOpacity(255);
    mapOn->runAction(threePulses());
    for (int k = 0; k < kMeters; ++k) {
        metersOff[k]->setOpacity(0);
        metersOn[k]->setOpacity(255);
        metersOn[k]->runAction(threePulses());
    }
}

void RepairingScene::windscreenTest() {
    // The icon is held at 2.5 times its size, so its box can take in the drop point well before
    // its centre gets there.
    if (!glassIcon->getBoundingBox().containsPoint(glassTarget->getPosition())) return;
    tools.deselect(GlassIcon);
    // Cleared so that a later release of the icon does not bring the arrow back.
    glassArrowOn = false;
    glassArrow->setVisible(false);
    newGlass->runAction(sequence(wait(0.2f), show(), scaleTo(0.25f, 1.05f * xScale, 1.05f * yScale),
                                 scaleTo(0.1f, xScale, yScale)));
    brokenGlass->runAction(hide());
    glassIcon->setPosition(screenCentre() + designOffset(0, 100));
    // The icon swells to 4 times its size and fades out. It goes back to its slot in no time while
    // it cannot be seen and fades in there, ready to be used again.
    glassIcon->runAction(sequence(wait(0.2f), scaleTo(0.1f, 4 * xScale, 4 * yScale), fadeOut(0.2f),
                                  scaleTo(0, xScale, yScale), moveTo(0, designPoint(64, 420)),
                                  wait(0.5f), fadeIn(0.2f)));
    scheduleOnce(&RepairingScene::soundForMirrorScale, 0.3f);
    particles1.fire("particle_for_screw_tool.plist", 1.0f, 0.4f, designPoint(428, 570));
    // Fitting the glass again plays everything above, but the repair counts once.
    if (!glassDone) {
        progress.advance();
        glassDone = true;
        scheduleOnce(&RepairingScene::progressBar_method, 0.35f);
    }
}

void RepairingScene::soundForMirrorScale(float) { playEffect("sound_for_mirror.mp3"); }

// ---- middle panel -----------------------------------------------------------------------------

void RepairingScene::boltTest() {
    // The working tip, 40 right of and 45 below the finger in design points: unscaled, the
    // child's drag would miss every bolt on a wider screen.
    screwdriverTip->setPosition(screwdriver->getPosition() + designOffset(40, -45));
    // A hit needs boltReady and a bolt that is in, visible and under the tip. The first hit clears
    // boltReady, so the rest of the loop passes over the other bolts and they come out one at a
    // time.
    for (int k = 0; k < kBolts; ++k) {
        log("bolt[%d] =%d", k, boltIn[k] ? 1 : 0);
        if (!boltReady || !boltIn[k] || !bolts[k]->isVisible() || !overlap(screwdriverTip, bolts[k]))
            continue;
        // The tool leaves the hand and stands at the bolt's spot while it turns. screwChange puts
        // it back in the hand.
        tools.deselect(Screwdriver);
        screwdriver->setPosition(screwdriverSpots[k]);
        boltReady = false;
        // screwMoveMent runs from a timer and is given no bolt number, so it reads it here.
        // boltReady stays false for half a second, which keeps another bolt from overwriting it
        // first.
        currentBolt = k;
        boltIn[k] = false;
        boltArrows[k]->setVisible(false);
        boltArrowOn[k] = false;
        log("..........bolt[%d] =%d", k, boltIn[k] ? 1 : 0);
        scheduleOnce(&RepairingScene::screwMoveMent, 0.0f);
        scheduleOnce(&RepairingScene::boltDoneSchedule, 0.5f);
    }
}

void RepairingScene::boltDoneSchedule(float) { boltReady = true; }

void RepairingScene::screwMoveMent(float) {
    const int b = currentBolt;
    // Four hops over no distance: the tool shakes on the spot for 0.4 s.
    screwdriver->runAction(jumpBy(0.4f, {0, 0}, 10 * yScale, 4));
    ++boltsOut;
    boltArrowOn[b] = false;
    // Rises about 4 design units in two steps (a relative move: no screen origin in it; up the
    // screen, so by its height).
    const Vec2 rise = designOffset(0, 2);
    // Four steps of 0.1 s, so the fitted bolt hides at 0.4 s, just when the loose one is shown in
    // its place.
    bolts[b]->runAction(sequence(wait(0.1f), moveBy(0.1f, rise), wait(0.1f), moveBy(0.1f, rise), hide()));
    playEffect("open_screw.mp3");
    scheduleOnce(&RepairingScene::soundForScrewDriver, 0.3f);
    looseBolts[b]->runAction(sequence(wait(0.4f), show()));
    // After each of the first three bolts the tool returns to the hand at 0.45 s, when its shaking
    // is over. The fourth goes on to open the menu.
    if (boltsOut <= 3) scheduleOnce(&RepairingScene::screwChange, 0.45f);
    if (boltsOut != 4) return;

    // Any value above 3 makes the screwChange scheduled below start the count again at 0.
    boltsOut = 5;
    // Far outside the screen. The arrows are not moved back afterwards, so boltArrowOn can be set
    // again without bringing them into sight.
    for (Sprite* arrow : boltArrows) arrow->setPosition(36346, 58383);
    log("bolt_no_done=%d", boltsOut);
    // The menu comes in as the panel leaves: both wait 1.45 s and then move for 1 s. The shade
    // jumps into place when that movement starts.
    panelMenu->runAction(sequence(wait(1.45f), moveTo(1.0f, Vec2{0, 0})));
    panelShade->runAction(sequence(wait(1.45f), moveTo(0, Vec2{0, 0})));
    touchActive = false;
    screwdriver->runAction(sequence(wait(1.45f), spawn(moveTo(0.25f, designPoint(951, 421)),
                                                       scaleTo(0.5f, 0.7f * xScale, 0.7f * yScale))));
    const Vec2 away{0, 2000 * yScale};
    middlePanel->runAction(sequence(wait(1.45f), moveBy(1.0f, away)));
    for (int j = 0; j < kBolts; ++j) {
        // Flies off with the panel, hides, and only then returns to its home, so the child does
        // not see it come back.
        looseBolts[j]->runAction(sequence(wait(1.45f), moveBy(1.0f, away), hide(),
                                          moveTo(0, looseBoltHomes[j])));
        // Marked as in again although the fitted bolts are still hidden. The visibility check in
        // boltTest covers the time until panelBack shows them.
        boltIn[j] = true;
    }
    // Timed for the end of the panel's flight: 1.45 s of waiting and 1 s of moving.
    scheduleOnce(&RepairingScene::screwChange, 2.45f);
}

void RepairingScene::screwChange(float) {
    // The screwdriver is in hand again: the next move of a finger brings it there. Its gate is
    // left as it is.
    tools.drag(Screwdriver).grab();
    Audio::instance().stopAllEffects();
    // After the fourth bolt the flags and the count are reset, so the whole panel can be taken out
    // once more.
    if (boltsOut > 3) {
        boltsOut = 0;
        for (int k = 0; k < kBolts; ++k) {
            boltArrowOn[k] = true;
            boltIn[k] = true;
        }
    }
}

void RepairingScene::soundForScrewDriver(float) { playEffect("screwdriver.mp3"); }

void RepairingScene::panelBack(const std::string& image) {
    // Takes back the two rises of 2 design units each that screwMoveMent gave every bolt while it
    // came out.
    for (Sprite* b : bolts) b->setPosition(b->getPosition() - Vec2{0, 4 * yScale});
    middlePanel->setTexture(image);
    // The panel is home after 1 s (0.5 s of waiting, 0.5 s of moving). The bolts appear at 1.5 s,
    // when it stands still.
    middlePanel->runAction(sequence(wait(0.5f), moveTo(0.5f, designPoint(512, 339))));
    for (Sprite* b : bolts) b->runAction(sequence(wait(1.5f), show()));
}

// Closing without a choice puts the standard panel in and still counts as the repair, so the level
// goes on. The touches come back at once here, while a choice gives them back after 2 s.
void RepairingScene::closePanelMenu() {
    playEffect("click.wav");
    pressScaled(panelMenuClose);
    parkMenu(panelMenu, panelShade, 0.2f, 1.1f);
    touchActive = true;
    panelBack("bus_midde_n.png");
    panelFinish();
}

void RepairingScene::choosePanel(int k, Vec2 touchPoint) {
    particles.fire("train_selection_new_train_available.plist", 0.2f, 0.2f, touchPoint);
    playEffect("popupItems_click_sound.wav");
    pressScaled(panelThumbs[k]);
    panelBack(numberedFile("bus_midde_%d.png", k));
    parkMenu(panelMenu, panelShade, 0.4f, 1.3f);
    // Later than the menu, which is away at 1.4 s, and the bolts, which appear at 1.5 s.
    scheduleOnce(&RepairingScene::scheduleForTouchOn, 2.0f);
    panelFinish();
}

void RepairingScene::panelFinish() {
    countRepair(panelDone, 1.2f, "particle_for_screw_tool.plist", 0.4f, designPoint(528, 370));
}

// The shade jumps away 0.1 s before the menu's one-second slide ends: 1.1 s against 1.2 s when
// closing, 1.3 s against 1.4 s after a choice.
void RepairingScene::parkMenu(Node* menu, Node* shade, float after, float shadeAfter) {
    menu->runAction(sequence(wait(after), moveTo(1.0f, parked())));
    shade->runAction(sequence(wait(shadeAfter), moveTo(0, parked())));
}

// done is the caller's own flag, taken by reference and set on the first call. Later calls return
// at once, so the child can change the panel or the wheel again without another bar step, burst or
// sound.
void RepairingScene::countRepair(bool& done, float displayAfter, const char* burst, float hideAfter,
                                 Vec2 at) {
    if (done) return;
    progress.advance();
    done = true;
    scheduleOnce(&RepairingScene::progressBar_method, displayAfter);
    particles1.fire(burst, 1.0f, hideAfter, at);
    scheduleOnce(&RepairingScene::soundForSparkle, 1.0f);
}

// ---- steering wheel ---------------------------------------------------------------------------

void RepairingScene::steeringTest() {
    if (!overlap(steeringTool, steeringTarget)) return;
    tools.deselect(SteeringTool);
    steeringArrowOn = false;
    steeringArrow->setVisible(false);
    // The interval is the 0.3 s that each picture of the tool stays on, so the sound keeps step
    // with the turning.
    schedule(&RepairingScene::soundForSteeringTool, 0.3f, 3, 0.05f);
    // The last picture is stearing_tools_0.png, the one the tool rests with, so it needs no
    // resetting afterwards.
    steeringToolFrames = Animation::create(
        {"stearing_tools_1.png", "stearing_tools_2.png", "stearing_tools_0.png"}, 0.3f);
    // The tool jumps to the wheel and turns for 1.8 s: three pictures of 0.3 s, played twice. The
    // wheel lifts at that very moment, and the menu follows at 2 s.
    steeringTool->runAction(sequence(moveTo(0, designPoint(800, 100)),
                                     repeat(animate(steeringToolFrames), 2), wait(0.3f),
                                     spawn(moveTo(0.25f, designPoint(967, 554)),
                                           scaleTo(0.5f, 0.45f * xScale, 0.45f * yScale))));
    steeringWheel->runAction(sequence(wait(1.8f), moveTo(0.1f, designPoint(812, 234))));
    wheelMenu->runAction(sequence(wait(2.0f), moveTo(0.2f, Vec2{0, 0})));
    wheelShade->runAction(sequence(wait(2.1f), moveTo(0, Vec2{0, 0})));
    // closeWheelMenu turns the touches on at once; after a choice they come back through the timer
    // set in wheelBack.
    touchActive = false;
}

void RepairingScene::soundForSteeringTool(float) { playEffect("open_screw.mp3"); }

void RepairingScene::wheelSettle() {
    // Lowers the wheel from the y of 234 that steeringTest raised it to, back to 189, and rocks
    // it. The four turns add up to 0, so it ends at the angle it had.
    steeringWheel->runAction(sequence(wait(0.25f), moveTo(0.5f, designPoint(812, 189)),
                                      rotateBy(0.1f, 10), rotateBy(0.1f, -10), rotateBy(0.1f, -10),
                                      rotateBy(0.1f, 10)));
}

// As with the panel, closing without a choice fits the standard wheel and counts as the repair.
void RepairingScene::closeWheelMenu() {
    pressScaled(wheelMenuClose);
    parkMenu(wheelMenu, wheelShade, 0.2f, 1.1f);
    touchActive = true;
    steeringWheel->setTexture("stearing_n.png");
    wheelSettle();
    wheelBack("particlefor_tool_done.plist", 0.4f, designPoint(512, 300));
}

void RepairingScene::chooseWheel(int k, Vec2 touchPoint) {
    app::pressAnimation(wheelThumbs[k], xScale, yScale, 0.9f);
    particles.fire("train_selection_new_train_available.plist", 0.2f, 0.2f, touchPoint);
    playEffect("popupItems_click_sound.wav");
    steeringWheel->setTexture(numberedFile("stearing_0%d.png", k));
    wheelSettle();
    parkMenu(wheelMenu, wheelShade, 0.4f, 1.3f);
    wheelBack("particle_steering_clean_stars.plist", 0.3f, designPoint(710, 120));
}

void RepairingScene::wheelBack(const char* burst, float hideAfter, Vec2 at) {
    // The tool left the hand through its task and not through releaseTools, so its gate is opened
    // from here, under the name of its own re-arm timer but after 1.2 s instead of 2.
    scheduleOnce([this](float) { tools.openGate(SteeringTool); }, 1.2f, "scheduleForStearingTool");
    scheduleOnce(&RepairingScene::scheduleForTouchOn, 2.0f);
    countRepair(steeringDone, 1.5f, burst, hideAfter, at);
}

// ---- music player -----------------------------------------------------------------------------

void RepairingScene::playerTest() {
    // The target lives in musicPlayer and the magnifier in the scene, so the point is brought into
    // world coordinates before the two are compared.
    Vec2 target = musicPlayer->convertToWorldSpace(playerTarget->getPosition());
    if (!magnifier->getBoundingBox().containsPoint(target)) return;
    tools.deselect(Magnifier);
    magnifierArrowOn = false;
    magnifierArrow->setVisible(false);
    magnifier->setPosition(designPoint(557, 594));
    // Three beats: 1.1 times its screen size and back to that size.
    auto grow = [this] {
        return sequence(scaleTo(0.15f, 1.1f * xScale, 1.1f * yScale), scaleTo(0.15f, xScale, yScale));
    };
    // The three beats last from 0.1 s to 1 s. The popup starts to come in at 0.9 s, shortly before
    // the magnifier flies home.
    magnifier->runAction(sequence(wait(0.1f), grow(), grow(), grow(), wait(0.1f),
                                  spawn(moveTo(0.25f, designPoint(65, 550)),
                                        scaleTo(0.5f, 0.25f * xScale, 0.25f * yScale))));
    musicPopup->runAction(sequence(wait(0.9f), moveTo(0.5f, Vec2{0, 0})));
    musicShade->runAction(sequence(wait(1.3f), moveTo(0, Vec2{0, 0})));
    playEffect("door_click.wav");
    // Off while the popup is open; anyTouchBegan takes the touches on the parts.
    touchActive = false;
}

// Counts no repair and leaves the parts, their flags and musicPartCount as they are, so opening
// the popup again with the magnifier continues where the child stopped.
void RepairingScene::closeMusicPopup() {
    pressScaled(musicClose);
    parkMenu(musicPopup, musicShade, 0.2f, 1.1f);
    touchActive = true;
}

void RepairingScene::dragMusicParts(Vec2 inPopup) {
    // The finger and the target are both in the popup's coordinates, which is why the caller
    // converts the point first.
    const Vec2 target = musicTarget->getPosition();
    for (int k = 0; k < 3; ++k) {
        if (!musicPartDrags[k]->follow(inPopup)) continue;
        const Sprite* shape = musicParts[k];
        if (k == 2) {
            // The tape is small: its drop is judged on its own shape, not the whole picture.
            musicPart2Shape->setPosition(inPopup);
            shape = musicPart2Shape;
        }
        // The slot has to be open, so a part that is already in place is not counted again when it
        // is dragged over the target.
        if (!musicSlotOpen[k] || !shape->getBoundingBox().containsPoint(target)) continue;
        // Let go before it is put in place, or the next move would drag it away with the finger.
        musicPartDrags[k]->release();
        ++musicPartCount;
        musicSlotOpen[k] = false;
        musicPartPlaced[k] = true;
        log(k == 2 ? "music_part_count22=%d" : "music_part_count=%d", musicPartCount);
        musicParts[k]->setPosition(designPoint(513, 438));
        particles.fire("brush_clean.plist", 0.2f, 0.2f, designPoint(513, 438));
        scheduleOnce(&RepairingScene::soundForSparkle1, 0.2f);
        auto squeeze = sequence(scaleTo(0.1f, 0.95f * xScale, yScale), scaleTo(0.1f, xScale, yScale));
        musicParts[k]->runAction(repeat(std::move(squeeze), 2));
    }
    // The last part waits for the other three, which may come in any order. With musicPartCount at
    // 2 it can cross the target without effect; at 3 it brings the count to 4 and finishes the
    // player.
    if (!musicPartDrags[3]->follow(inPopup)) return;
    if (musicPartCount != 3 || !musicSlotOpen[3] ||
        !musicParts[3]->getBoundingBox().containsPoint(target))
        return;
    musicPartDrags[3]->release();
    ++musicPartCount;
    log("music_part_count=%d", musicPartCount);
    musicParts[3]->setPosition(designPoint(512, 440));
    if (musicPartCount == kMusicParts && !musicDone) finishPlayer();
}

void RepairingScene::finishPlayer() {
    // The caller has tested musicDone, and it is set below, so the fifth repair is counted once.
    progress.advance();
    musicSlotOpen[3] = false;
    musicDone = true;
    musicPopup->runAction(moveTo(0.5f, parked()));
    musicShade->runAction(sequence(wait(0.4f), moveTo(0, parked())));
    // Each copy of the case takes a different part, and playerPart2, shown below, supplies the one
    // that the list leaves out.
    for (int k = 0; k < 3; ++k) playerParts[k]->setTexture(kWholePlayer[k]);
    // The mended player comes down a little into view, notes and all. Moving it up by the same
    // 100 points would leave its case above the screen, out of the child's sight.
    musicPlayer->runAction(sequence(wait(0.9f), moveBy(0.25f, {0, -100 * yScale})));
    playerPart2->setVisible(true);
    // The touches, off since playerTest, come back through the timer that progressBar_method sets:
    // 1.45 + 2 = 3.45 s after the last part is in.
    scheduleOnce(&RepairingScene::progressBar_method, 1.45f);
    // A negative time: the hide fires before the show, so the notes stay on from 1 s.
    particles1.fire("colorfull_notes.plist", 1.0f, -1.0f, designPoint(512, 729));
    scheduleOnce(&RepairingScene::soundForBusStart, 1.0f);
}

void RepairingScene::releaseMusicParts() {
    for (int k = 0; k < kMusicParts; ++k) {
        if (!musicPartDrags[k]->held()) continue;
        musicPartDrags[k]->release();
        // A part in its place stays there. One dropped short of the target flies back to its home
        // in the popup.
        if (!musicPartPlaced[k]) musicPartDrags[k]->goHome({0, false, 0.25f, 0.5f});
        playEffect("tool_fly_back.mp3");
    }
}

void RepairingScene::soundForSparkle1(float) { playEffect("hair_clip.mp3"); }

void RepairingScene::soundForBusStart(float) {
    // The tune follows the sound switch like everything else.
    if (MUSIC != 1) return;
    Audio::instance().playBackgroundMusic("busstart.wav", true);
    Audio::instance().setBackgroundMusicVolume(0.3f);
}

// ---- progress and bursts ----------------------------------------------------------------------

void RepairingScene::progressBar_method(float) {
    log("called");
    // Off while the tools come and go. The timer at the end of the method gives the touches back
    // after 2 s.
    touchActive = false;
    const int count = progress.show();
    // The fifth repair has a sound of its own, scheduled further down.
    if (count >= 1 && count <= 4) scheduleOnce(&RepairingScene::soundForProgressBar, 0.8f);

    // The first four repairs are the dirt, the glass, the panel and the wheel, in the order the
    // child chose. The music player has to be fifth, because the magnifier that opens it comes in
    // only now.
    if (count == 4) {
        // The four first tools leave; the magnifier comes in on the left a second later.
        auto leave = [](Node* n, Vec2 nudge, Vec2 away) {
            // A short nudge and then a long way off the screen. Both are relative moves, so one
            // helper serves tools that stand at different places.
            n->runAction(sequence(wait(1.0f), moveBy(0.25f, nudge), moveBy(0.25f, away)));
        };
        leave(cleanerSlot, X(10), X(-200));
        leave(screwdriverSlot, X(10), X(1124));
        leave(steeringToolSlot, X(-10), X(1124));
        leave(cleaner, X(10), X(-200));
        leave(screwdriver, X(10), X(1124));
        leave(steeringTool, X(-10), X(1124));
        // 200 design points to the left of the visible edge, at y 0. The glass slot and its icon
        // move to this fixed point and not by an offset, so they end there from wherever they are.
        const Vec2 corner{visibleOrigin.x - 200 * xScale, 0};
        glassSlot->runAction(sequence(wait(1.0f), moveTo(0.25f, corner)));
        glassIcon->runAction(sequence(wait(1.0f), moveTo(0.25f, corner)));
        // Starts at 2 s, just when the touches come back, and ends at the magnifier's home.
        magnifierSlot->runAction(sequence(wait(2.0f), moveTo(0.25f, designPoint(65, 550))));
        magnifier->runAction(sequence(wait(2.0f), moveTo(0.25f, designPoint(65, 550))));
    } else if (count == 5) {
        // The magnifier leaves with its slot: from x 65 by 10 to 75, then by 200 to -125.
        for (Node* n : {static_cast<Node*>(magnifier), static_cast<Node*>(magnifierSlot)})
            n->runAction(sequence(wait(1.0f), moveBy(0.25f, X(10)), moveBy(0.25f, X(-200))));
        scheduleOnce(&RepairingScene::soundForProgressBar2, 1.0f);
        // A dropped call makes no burst and returns null, so the wider spread is set only when
        // there is one.
        if (ParticleSystem* made =
                barParticles.fire("end_particles.plist", 0.9f, 1.0f, designPoint(512, 670)))
            made->setPosVar({200, 50});
        // The lever can go up first. From then on shiftUp and shiftDown each open the other's
        // direction by a timer.
        gearUpReady = true;
        gearDownReady = false;
        gearArrow->setVisible(true);
    }
    scheduleOnce(&RepairingScene::scheduleForTouchOn, 2.0f);
}

void RepairingScene::soundForProgressBar(float) { playEffect("progress_bar.mp3"); }
void RepairingScene::soundForProgressBar2(float) { playEffect("particles_sparkle.mp3"); }
void RepairingScene::soundForSparkle(float) { playEffect("sparkle.mp3"); }

// ---- gear, drive and finish -------------------------------------------------------------------

void RepairingScene::leverSwing(Sprite* a, Sprite* b) {
    // The turns take no time, so the lever jumps: to -20 degrees, at 0.7 s to 50, and at 1.4 s it
    // hides. It is then set back to 0 for its next use, while b appears in its place.
    a->runAction(sequence(rotateBy(0, -20), wait(0.7f), rotateBy(0, 70), wait(0.7f), hide(),
                          rotateTo(0, 0)));
    b->runAction(sequence(wait(1.4f), show()));
}

void RepairingScene::shiftUp() {
    gearArrow->setVisible(false);
    playEffect("gear_click.wav");
    leverSwing(gear1, gear2);
    gearUpReady = false;
    // 1.4 s is the length of leverSwing, so the way down opens when gear2 is on view.
    scheduleOnce(&RepairingScene::scheduleForGear2, 1.4f);
    // The shift up is what starts the drive. The shift down only readies the lever for another
    // one.
    scheduleOnce(&RepairingScene::bgAnimation_method, 0.5f);
    log("gear_1");
}

void RepairingScene::shiftDown() {
    playEffect("gear_click.mp3");
    leverSwing(gear2, gear1);
    gearDownReady = false;
    scheduleOnce(&RepairingScene::scheduleForGear1, 1.4f);
    log("gear_....................2");
}

void RepairingScene::scheduleForGear1(float) { gearUpReady = true; }
void RepairingScene::scheduleForGear2(float) { gearDownReady = true; }

void RepairingScene::bgAnimation_method(float) {
    // The times of the ending all count from here: the fireworks at 9.8 s, then the note and the
    // well-done sound together at 10.5 s.
    scheduleOnce(&RepairingScene::levelCompleteParticlesMethod, 9.8f);
    scheduleOnce(&RepairingScene::wellDoneSound, 10.5f);
    app::Finish::Arrival down;
    down.shadeWait = 10.5f;
    down.shadeMove = 0.25f;
    down.dropNote = false;  // the note and OK stand in the shade already
    finish.comeDown(down);
    scheduleOnce(&RepairingScene::animationOfLightRight, 0.5f);
    scheduleOnce(&RepairingScene::animationOfWiperAndLight, 0.5f);
    // A second drive (Not now gives the touches back, and the lever goes down and up again)
    // finds the road, the lamps and the wheel still going, and leaves them so.
    if (!roadAnimate.running()) {
        roadFrames = Animation::create(
            {"main_road_1.png", "main_road_2.png", "main_road_3.png", "main_road_0.png"}, 0.25f);
        roadAnimate = road->runAction(repeatForever(animate(roadFrames)));
    }
}

void RepairingScene::animationOfLightRight(float) {
    // Runs until the fireworks stop all effects.
    playEffect("wipers.wav", true);
    // The two lamps take the same two pictures in opposite order, so while one shows
    // light_right_2.png the other shows light_right_1.png.
    if (!rightLight1Animate.running()) {
        rightLight1Frames = Animation::create({"light_right_2.png", "light_right_1.png"}, 0.3f);
        rightLight1Animate = rightLight1->runAction(repeatForever(animate(rightLight1Frames)));
    }
    if (!rightLight2Animate.running()) {
        rightLight2Frames = Animation::create({"light_right_1.png", "light_right_2.png"}, 0.3f);
        rightLight2Animate = rightLight2->runAction(repeatForever(animate(rightLight2Frames)));
    }
}

void RepairingScene::animationOfWiperAndLight(float) {
    lightFrames =
        Animation::create({"light_2.png", "light_3.png", "light_2.png", "light_1.png"}, 0.3f);
    // Out to wiper_3.png and back, ending on wiper_0.png, the picture the wipers are built with. A
    // sweep takes 6 x 0.2 = 1.2 s, so the nine below last 10.8 s and are still going when the note
    // comes down.
    const std::vector<std::string> sweep = {"wiper_1.png", "wiper_2.png", "wiper_3.png",
                                            "wiper_2.png", "wiper_1.png", "wiper_0.png"};
    rightWiperFrames = Animation::create(sweep, 0.2f);
    leftWiperFrames = Animation::create(sweep, 0.2f);
    // Ten rounds of 4 x 0.3 s make 12 s and end on light_1.png, the picture the light started
    // with.
    lightAnimate = light->runAction(repeat(animate(lightFrames), 10));
    leftWiperAnimate = leftWiper->runAction(repeat(animate(leftWiperFrames), 9));
    rightWiperAnimate = rightWiper->runAction(repeat(animate(rightWiperFrames), 9));
    // From here the drive runs without touches. The OK button still answers, because
    // beforeGameTouch tests it.
    touchActive = false;
    // The four turns add up to 0 in every round, so the wheel does not drift however long it
    // rocks. steeringRock keeps the action, so that a second drive does not add another on top.
    app::runForeverOnce(steeringWheel, steeringRock,
                        repeatForever(sequence(rotateBy(0.25f, 15), rotateBy(0.25f, -15),
                                               rotateBy(0.25f, -15), rotateBy(0.25f, 15))));
}

void RepairingScene::levelCompleteParticlesMethod(float) {
    finish.fireworks();
    if (MUSIC == 1) {
        Audio::instance().stopAllEffects();  // this ends the wipers
        playEffect("particles_sparkle.mp3");
    }
}

void RepairingScene::wellDoneSound(float) { playEffect("well_done.mp3"); }

void RepairingScene::ClickedOk(Node*) {
    log("ok.....");
    playEffect("click.wav");
    pressEven(finish.okButton);
    // Back to the town map, where the child can choose the next place.
    changeScene(app::Route::Map, 0.5f);
}
