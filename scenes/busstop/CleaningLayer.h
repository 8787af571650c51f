#pragma once
// The bus stop: a dirty, damaged shelter to put right with four tools from a bar at the right
// edge. The cleaner sweeps seven pieces of garbage into a pile for the bin; the brush rubs off
// four scratches and the cloth six stains and a sticker; the hammer opens a close-up of the bench
// where two bolts are hammered home. Each finished task drops the progress bar in; after the
// fourth the tools leave, a decoration button dresses the clean shelter and the tick brings the
// fireworks and the well-done note, whose OK goes back to the town map.
#include <array>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/activity/Burst.h"
#include "app/activity/Finish.h"
#include "app/activity/ProgressBar.h"
#include "app/activity/ToolBar.h"

class CleaningLayer : public app::GameScene<CleaningLayer> {
public:
    static constexpr int kGarbage = 7;
    static constexpr int kScratches = 4;
    static constexpr int kStains = 6;
    static constexpr int kStainArrows = kStains + 1;  // the last points at the sticker
    static constexpr int kTools = 4;

    CleaningLayer();
    bool init() override;

    // Tool bar.
    void btnsAction(float dt);
    void btns2Action(float dt);
    void ClickedButton1(frost::Node* sender);  // cleaner
    void ClickedButton2(frost::Node* sender);  // brush
    void ClickedButton3(frost::Node* sender);  // cloth
    void ClickedButton4(frost::Node* sender);  // hammer

    // Task completion and the progress bar.
    void tool1done(float dt);
    void tool2done(float dt);
    void tool3done(float dt);
    void tool4done(float dt);
    void progressBar_method();
    void progressSound(float dt);

    // A burst at a design point, shown from a to a + b seconds after the call; within b seconds
    // of the last one the call shows that one again, where it was. Returns the burst shown.
    frost::ParticleSystem* particleMethod(const char* file, float a, float b,
                                          frost::Vec2 designPosition);

    // Sweeping.
    void ClickedGarbage(frost::Node* sender);
    void cleaner_animation();
    void garbage1Action(float dt);
    void garbage2Action(float dt);
    void garbage3Action(float dt);
    void garbage4Action(float dt);
    void garbage5Action(float dt);
    void garbage6Action(float dt);
    void garbage7Action(float dt);
    void handMovement(float dt);
    void garbageHide(float dt);

    // Rubbing: one step of one mark, and the hint arrows of each task.
    void scratch1Action(float dt);
    void scratch2Action(float dt);
    void scratch3Action(float dt);
    void scratch4Action(float dt);
    void cloth1Action(float dt);
    void cloth2Action(float dt);
    void cloth3Action(float dt);
    void cloth4Action(float dt);
    void cloth5Action(float dt);
    void cloth6Action(float dt);
    void stickerAction(float dt);
    void scratchAction(float dt);
    void clothAction(float dt);

    // The bench.
    void benchLayer(float dt);
    void ClickedHammer(frost::Node* sender);
    void bolt1Action(float dt);
    void bolt2Action(float dt);
    void bolt1fixed(float dt);
    void bolt2fixed(float dt);
    void benchLayerPopout(float dt);
    void benchsound(float dt);

    // Decorations and the finish.
    void decBtnOut(float dt);
    void ClickedDecBtn(frost::Node* sender);
    void thanksPopUp(frost::Node* sender);
    void levelCompleteParticlesMethod(float dt);
    void well_done_sound(float dt);
    void ClickedOk_btn(frost::Node* sender);

    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // State. The tools' selection and return gates are the tool bar's, the task count the
    // progress bar's.
    int decorCount = 0;
    bool pileGrabbed = false;
    bool garbageSwept[kGarbage] = {};
    bool pileArmed = true;
    bool pileInBin = false;  // dropped into the bin; the task counts a moment later
    bool scratchTouched[kScratches] = {};
    bool stainTouched[kStains] = {};
    bool stickerTouched = false;
    bool scratchFinishArmed = true;
    bool stainFinishArmed = true;
    bool bolt1Fixed = false;
    bool bolt2Fixed = false;
    bool zoomHammerActive = false;
    bool garbageDone = false;
    bool scratchesDone = false;
    bool stainsDone = false;
    bool benchDone = false;
    // The cleaner's sweeping frames and their animation while it runs (every move stops it).
    std::vector<std::string> cleanerFrames;
    frost::ActionHandle cleanerAnimate;
    frost::ActionHandle garbageHandMove;  // the hint over the pile, started once

    // The screen.
    frost::Sprite* background = nullptr;
    frost::ParticleSystem* dustParticles = nullptr;
    frost::Sprite* busStop = nullptr;
    frost::Sprite* busStop1 = nullptr;
    frost::Sprite* busStop2 = nullptr;
    frost::Sprite* bench = nullptr;
    frost::Sprite* dustbin = nullptr;
    frost::Sprite* bannerChain = nullptr;
    frost::Sprite* banner1 = nullptr;
    frost::Sprite* banner2 = nullptr;
    frost::Sprite* banner = nullptr;
    frost::Sprite* garbagePile = nullptr;
    frost::Sprite* binTarget = nullptr;
    frost::Sprite* garbageItems[kGarbage] = {};
    frost::Sprite* stains[kStains] = {};
    frost::Sprite* sticker = nullptr;
    frost::Sprite* scratches[kScratches] = {};
    frost::Sprite* decoration = nullptr;
    frost::Sprite* toolSlots[kTools] = {};
    frost::Sprite* garbageArrows[kGarbage] = {};
    frost::Sprite* scratchArrows[kScratches] = {};
    frost::Sprite* stainArrows[kStainArrows] = {};
    frost::Sprite* benchArrow = nullptr;
    frost::Sprite* garbageHand = nullptr;
    frost::Sprite* cleaner = nullptr;
    frost::Sprite* cleanerTip = nullptr;
    frost::Sprite* brush = nullptr;
    frost::Sprite* cloth = nullptr;
    frost::Sprite* hammer = nullptr;
    frost::Sprite* decorButton = nullptr;
    frost::Sprite* tickButton = nullptr;
    frost::ColorLayer* benchShade = nullptr;
    frost::Sprite* benchBase = nullptr;
    frost::Sprite* benchZoom = nullptr;
    frost::Sprite* looseBolt1 = nullptr;
    frost::Sprite* looseBolt2 = nullptr;
    frost::Sprite* fixedBolt1 = nullptr;
    frost::Sprite* fixedBolt2 = nullptr;
    frost::Sprite* zoomHammer = nullptr;
    frost::Sprite* hammerTip = nullptr;
    frost::Sprite* closeButton = nullptr;
    frost::Sprite* progressBar = nullptr;
    frost::Sprite* progressFill = nullptr;

    // The shared pieces: the tool bar, the bursts, the progress bar, the well-done finish.
    app::ToolBar tools;
    app::Burst burst;
    app::ProgressBar progress{*this};
    app::Finish finish;

    // The four tools, in the order of the bar (and of every test over them).
    enum ToolKind { Cleaner, Brush, Cloth, Hammer };

    // What is fixed about a tool: its picture, its place on the bar and its scales (each a factor
    // of xScale across and yScale up).
    struct ToolInfo {
        const char* name;
        const char* image;
        float slotY, toolY;     // design y of its slot and of the tool resting on it
        float buildScale;       // on the bar when the scene is built
        float pickUp, pickDown; // the pick-up animation: grow to pickUp, settle at pickDown
        float returnX, returnY; // on the bar after a return
        bool wipes;             // its sound loops while it rubs: letting it go stops all effects
        void (CleaningLayer::*picked)(frost::Node*);
    };
    static const ToolInfo kToolInfo[kTools];

    // A tool's sprite and the hint arrows hidden when it goes back; its index in `tools` is its
    // ToolKind.
    struct Tool {
        const ToolInfo& info;
        frost::Sprite*& sprite;
        frost::Sprite* const* arrows;
        int arrowCount;
    };
    std::array<Tool, kTools> toolTable{{
        {kToolInfo[Cleaner], cleaner, garbageArrows, kGarbage},
        {kToolInfo[Brush], brush, scratchArrows, kScratches},
        {kToolInfo[Cloth], cloth, stainArrows, kStainArrows},
        {kToolInfo[Hammer], hammer, &benchArrow, 1},
    }};

    // The two rubbing tasks: marks that fade in five steps under their tool.
    static constexpr int kMaxMarks = kStains + 1;
    struct RubTask {
        ToolKind tool;
        int count;
        std::array<frost::Sprite**, kMaxMarks> marks;
        std::array<frost::Sprite**, kMaxMarks> arrows;
        std::array<bool*, kMaxMarks> touched;
        std::array<void (CleaningLayer::*)(float), kMaxMarks> steps;
        void (CleaningLayer::*hint)(float);
        bool& finishArmed;
        bool& done;
        const char* burstFile;
        frost::Vec2 burstAt, burstSpread;
        void (CleaningLayer::*finished)(float);
    };
    RubTask scratchTask;
    RubTask stainTask;

private:
    void gameTouchBegan(frost::Touch* touch) override;
    void anyTouchBegan(frost::Touch* touch) override;

    void buildScene();
    void buildCloseUp();
    frost::Sprite* addHint(const char* file, const std::string& name, float X, float Y);
    void setScaled(frost::Node* node, float sx, float sy) const {
        node->setScale(xScale * sx, yScale * sy);
    }

    void pickTool(ToolKind kind);
    void sendBack(ToolKind kind, frost::Vec2 at);
    void taskDone(bool& done);

    void sweepDrag(frost::Vec2 p);
    void sweepPiece(int k);
    void pileDrop();
    void rubDrag(RubTask& task, frost::Vec2 p);
    void rubStep(RubTask& task, int k);
    void rubHint(RubTask& task);
    void hammerOnBench();
    void zoomHammerDrag(frost::Vec2 z);
    void strikeBolt(int bolt);
    void boltFixed(int bolt);
    bool allSwept() const;
};
