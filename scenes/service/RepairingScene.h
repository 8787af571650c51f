#pragma once
// The service centre: the child sits in the driver's seat of the bus. Four repairs in any order
// (clean the dashboard, fit new windscreen glass, unbolt the middle panel and choose a new one,
// service the steering wheel and choose a new one), each shown on the progress panel; after the
// fourth a magnifier comes in to find the broken music player, the fifth repair. Then the gear
// lever starts the drive, and a well-done note with fireworks leads back to the town map.
#include <memory>

#include "app/GameLayer.h"
#include "app/activity/Burst.h"
#include "app/activity/DragItem.h"
#include "app/activity/Finish.h"
#include "app/activity/ProgressBar.h"
#include "app/activity/ToolBar.h"

class RepairingScene : public app::GameScene<RepairingScene> {
public:
    static constexpr int kDirt = 6;
    static constexpr int kBolts = 4;
    static constexpr int kMeters = 3;
    static constexpr int kChoices = 4;
    static constexpr int kMusicParts = 4;
    // The tools, in the order of the tool bar.
    enum Tool { Cleaner, Screwdriver, SteeringTool, Magnifier, GlassIcon, kTools };

    RepairingScene() : GameScene({app::ExitTo::Home, app::HomeStyle::ClickDropFade}) {}
    bool init() override;

    // The menus' close buttons and OK; then, while touchActive, Home, the gear and the tools;
    // then the music parts and the menu choices.
    void beforeGameTouch(frost::Touch* touch) override;
    void gameTouchBegan(frost::Touch* touch) override;
    void anyTouchBegan(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;
    void onTouchCancelled(frost::Touch* touch, frost::Event* event);

    // After a progress display or a menu: game touches and the three gated tools come back.
    // (Each tool's own re-arm timer is the tool bar's: scheduleForCleanerTool,
    // scheduleForScrewTool, scheduleForStearingTool.)
    void scheduleForTouchOn(float dt);

    // Dashboard and windscreen.
    void soundForCloth(float dt);
    void soundForMirrorScale(float dt);
    void scheduleFormap(float dt);
    // Middle panel.
    void screwMoveMent(float dt);
    void screwChange(float dt);
    void boltDoneSchedule(float dt);
    void soundForScrewDriver(float dt);
    // Steering wheel.
    void soundForSteeringTool(float dt);
    // Music player.
    void soundForSparkle1(float dt);
    void soundForBusStart(float dt);
    // Progress and bursts.
    void progressBar_method(float dt);
    void soundForProgressBar(float dt);
    void soundForProgressBar2(float dt);
    void soundForSparkle(float dt);
    // Gear and drive.
    void scheduleForGear1(float dt);
    void scheduleForGear2(float dt);
    void bgAnimation_method(float dt);
    void animationOfLightRight(float dt);
    void animationOfWiperAndLight(float dt);
    void levelCompleteParticlesMethod(float dt);
    void wellDoneSound(float dt);

    // ---- state -------------------------------------------------------------------------------
    // Repairs finished, 0..5: the progress bar's count.
    int progressCount() const { return progress.count(); }
    bool cleaningDone = false;
    bool panelDone = false;
    bool steeringDone = false;
    bool glassDone = false;
    bool musicDone = false;
    int dirtCleaned = 0;
    bool dirtLeft[kDirt] = {true, true, true, true, true, true};
    int boltsOut = 0;  // 5: all four are out, until the next pass starts
    int currentBolt = 0;
    bool boltIn[kBolts] = {true, true, true, true};
    bool boltArrowOn[kBolts] = {true, true, true, true};
    bool boltReady = true;
    bool steeringArrowOn = true;
    bool glassArrowOn = true;
    bool magnifierArrowOn = true;
    int musicPartCount = 0;
    bool musicPartPlaced[kMusicParts] = {};
    bool musicSlotOpen[kMusicParts] = {true, true, true, true};
    bool gearUpReady = false;
    bool gearDownReady = false;
    frost::Vec2 screwdriverSpots[kBolts];
    frost::Vec2 looseBoltHomes[kBolts];
    frost::Vec2 musicPartHomes[kMusicParts];

    // The three bursts, each with its own gate; and the progress bar.
    static const app::BurstSettings kParticles, kParticles1, kBarParticles;
    app::Burst particles{*this, kParticles};
    app::Burst particles1{*this, kParticles1};
    app::Burst barParticles{*this, kBarParticles};
    static const app::ProgressSettings kProgress;
    app::ProgressBar progress{*this, kProgress};
    // The five tools: picked up from their slots, following the finger, flying back.
    app::ToolBar tools{*this, kToolBar};
    static const app::ToolBarSettings kToolBar;
    // The music parts, dragged in the popup; built in init().
    std::unique_ptr<app::DragItem> musicPartDrags[kMusicParts];
    // The drive's end: shade, note, OK and the fireworks.
    static const app::FinishSettings kFinish;
    app::Finish finish{*this, kFinish};
    frost::Animation* roadFrames = nullptr;
    frost::ActionHandle roadAnimate;
    frost::Animation* lightFrames = nullptr;
    frost::ActionHandle lightAnimate;
    frost::Animation* rightWiperFrames = nullptr;
    frost::ActionHandle rightWiperAnimate;
    frost::Animation* leftWiperFrames = nullptr;
    frost::ActionHandle leftWiperAnimate;
    frost::Animation* rightLight1Frames = nullptr;
    frost::ActionHandle rightLight1Animate;
    frost::Animation* rightLight2Frames = nullptr;
    frost::ActionHandle rightLight2Animate;
    frost::ActionHandle steeringRock;  // the wheel rocking through the drive
    frost::Animation* steeringToolFrames = nullptr;

    // ---- the screen --------------------------------------------------------------------------
    frost::Sprite* road = nullptr;
    frost::Sprite* brokenGlass = nullptr;
    frost::Sprite* newGlass = nullptr;
    frost::Sprite* glassTarget = nullptr;
    frost::Sprite* rightWiper = nullptr;
    frost::Sprite* leftWiper = nullptr;
    frost::Sprite* sideMirror = nullptr;
    frost::Sprite* busSide1 = nullptr;
    frost::Sprite* busSide2 = nullptr;
    frost::Sprite* dashboard = nullptr;
    frost::Sprite* steeringBase = nullptr;
    frost::Sprite* middlePanel = nullptr;
    frost::Sprite* mapBase = nullptr;
    frost::Sprite* metersOff[kMeters] = {};
    frost::Sprite* metersOn[kMeters] = {};
    frost::Sprite* steeringBase1 = nullptr;
    frost::Sprite* rightLightBase1 = nullptr;
    frost::Sprite* rightLightBase2 = nullptr;
    frost::Sprite* rightLight1 = nullptr;
    frost::Sprite* rightLight2 = nullptr;
    frost::Sprite* mapOff = nullptr;
    frost::Sprite* mapOn = nullptr;
    frost::Sprite* gearBase = nullptr;
    frost::Sprite* gear1 = nullptr;
    frost::Sprite* gearUpTarget = nullptr;
    frost::Sprite* gear2 = nullptr;
    frost::Sprite* gearDownTarget = nullptr;
    frost::Sprite* lightBase = nullptr;
    frost::Sprite* light = nullptr;
    frost::Sprite* busTop = nullptr;
    frost::Sprite* progressBar = nullptr;
    frost::Sprite* progressFill = nullptr;
    frost::Sprite* cleanerSlot = nullptr;
    frost::Sprite* screwdriverSlot = nullptr;
    frost::Sprite* steeringToolSlot = nullptr;
    frost::Sprite* magnifierSlot = nullptr;
    frost::Sprite* cleaner = nullptr;
    frost::Sprite* dirtArrows[kDirt] = {};
    frost::Sprite* dirt[kDirt] = {};
    frost::Sprite* screwdriver = nullptr;
    frost::Sprite* bolts[kBolts] = {};
    frost::Sprite* looseBolts[kBolts] = {};
    frost::Sprite* boltArrows[kBolts] = {};
    frost::Sprite* steeringWheel = nullptr;
    frost::Sprite* screwdriverTip = nullptr;
    frost::Layer* panelMenu = nullptr;
    frost::ColorLayer* panelShade = nullptr;
    frost::Sprite* panelMenuBoard = nullptr;
    frost::Sprite* panelMenuClose = nullptr;
    frost::Sprite* panelThumbs[kChoices] = {};
    frost::Sprite* steeringTool = nullptr;
    frost::Layer* wheelMenu = nullptr;
    frost::ColorLayer* wheelShade = nullptr;
    frost::Sprite* wheelMenuBoard = nullptr;
    frost::Sprite* wheelMenuClose = nullptr;
    frost::Sprite* steeringTarget = nullptr;
    frost::Sprite* wheelThumbs[kChoices] = {};
    frost::Sprite* steeringArrow = nullptr;
    frost::Sprite* glassSlot = nullptr;
    frost::Sprite* glassIcon = nullptr;
    frost::Sprite* magnifier = nullptr;
    frost::Layer* musicPlayer = nullptr;
    frost::Sprite* wire = nullptr;
    frost::Sprite* playerPart2 = nullptr;
    frost::Sprite* playerParts[3] = {};
    frost::Layer* musicPopup = nullptr;
    frost::ColorLayer* musicShade = nullptr;
    frost::Sprite* playerTarget = nullptr;
    frost::Sprite* musicBoard = nullptr;
    frost::Sprite* musicClose = nullptr;
    frost::Sprite* musicCase = nullptr;
    frost::Sprite* gearArrow = nullptr;
    frost::Sprite* musicTarget = nullptr;
    frost::Sprite* magnifierArrow = nullptr;
    frost::Sprite* musicParts[kMusicParts] = {};
    frost::Sprite* musicPart2Shape = nullptr;
    frost::Sprite* glassArrow = nullptr;

private:
    // Which hint arrows a picked-up tool shows (the others are hidden).
    enum class Hint { Dirt, Bolts, Steering, Magnifier, Glass };

    // Layout pieces.
    void buildToolBar();
    void buildCabin();
    void buildDashboard();
    void buildToolsAndDirt();
    void buildPanelMenu();
    void buildWheelMenu();
    void buildMusicPlayer();
    frost::Sprite* addSprite(frost::Node* parent, const char* file, const std::string& name,
                             frost::Vec2 at, float sx, float sy, int z = 0);
    frost::Sprite* addLocal(const char* file, const char* name, float x, float y);
    frost::Layer* addParkedLayer(const char* name, int z);
    // Where the menus, the music popup and their shades wait: design y 2000, above the top
    // edge of any screen.
    frost::Vec2 parked() const { return designPoint(0, 2000); }

    // A relative move of d design units along x, the same on every screen.
    frost::Vec2 X(float d) const { return {d * xScale, 0}; }

    // Tools.
    void showHints(Hint which);
    void pickCleaner();
    // The other tools: picked, grown to `factor` of full size over `grow` s, with the pick-up
    // sound and their hints.
    void takeUp(Tool t, Hint hint, float grow = 0.25f, float factor = 1);
    void releaseTools();
    // A held tool goes back to its slot in `flight` with the fly-back sound; false if not held.
    bool flyHome(Tool t, const app::FlyBack& flight);

    // The repairs.
    void cleaningTest();
    void windscreenTest();
    void boltTest();
    void steeringTest();
    void playerTest();
    void dragMusicParts(frost::Vec2 inPopup);
    void finishPlayer();
    void releaseMusicParts();
    void closePanelMenu();
    void choosePanel(int k, frost::Vec2 touchPoint);
    void panelBack(const std::string& image);
    void panelFinish();
    // Once per repair: the progress display after `displayAfter` s, a burst and its sparkle.
    void countRepair(bool& done, float displayAfter, const char* burst, float hideAfter,
                     frost::Vec2 at);
    // A menu leaving upwards over 1 s after `after` s; its shade goes at `shadeAfter`.
    void parkMenu(frost::Node* menu, frost::Node* shade, float after, float shadeAfter);
    void closeWheelMenu();
    void chooseWheel(int k, frost::Vec2 touchPoint);
    // Either way out of the wheel menu: the gates come back, and the repair counts once.
    void wheelBack(const char* burst, float hideAfter, frost::Vec2 at);
    void wheelSettle();
    void closeMusicPopup();
    void leverSwing(frost::Sprite* a, frost::Sprite* b);
    void shiftUp();
    void shiftDown();
    void ClickedOk(frost::Node* sender);

    bool held(Tool t) const { return tools.selected(t); }
};
