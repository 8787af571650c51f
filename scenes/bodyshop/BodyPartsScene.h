#pragma once
// The body shop: the bus stands in the workshop, built from four replaceable parts (back part,
// front part, tyres, windows). A category column slides in at the left; a category shows its five
// thumbnails, and tapping one flies that part onto the bus with a burst and a sparkle. Once every
// category has been fitted the tick comes in; the tick brings fireworks and the well-done note,
// whose OK goes back to the town map.
#include <array>

#include "app/GameLayer.h"
#include "app/activity/Burst.h"
#include "app/activity/ChoiceColumn.h"
#include "app/activity/Finish.h"
#include "app/activity/TapLock.h"

class BodyPartsScene : public app::GameScene<BodyPartsScene> {
public:
    static constexpr int kVariants = 5;
    static const app::BurstSettings kBurstSettings;

    BodyPartsScene()
        : GameScene({app::ExitTo::Home, app::HomeStyle::PressClickDropFade}) {}
    bool init() override;

    // Category buttons (the menu calls this on release, with the button).
    void body_partsMenuAction(frost::Node* sender);

    // The bus part takes the look last chosen in its category.
    void schedularForBackPartTexture(float dt);
    void schedularForFrontPartTexture(float dt);
    void schedularForWindowTexture(float dt);
    void schedularForWheelsTexture(float dt);

    // A burst at design point `point`, shown from a to a + b seconds after the call; does nothing
    // while the previous burst is still running. Returns the system made, or nullptr.
    frost::ParticleSystem* particleMethod(const char* file, float a, float b, frost::Vec2 point);

    // The finish.
    void thanksPopUp(frost::Node* sender);
    void levelCompleteParticlesMethod(float dt);
    void well_done_sound(float dt);
    void ClickedOk_btn(frost::Node* sender);

    void gameTouchBegan(frost::Touch* touch) override;
    void anyTouchBegan(frost::Touch* touch) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // State.
    int backChoice = 0;
    int frontChoice = 0;
    int windowChoice = 0;
    int tyreChoice = 0;
    // Thumbnail k of a category may be tapped; the group re-arms a while after the lift.
    app::Rearm backReady{*this, {kVariants, 0.35f, "schedularForBackPart"}};
    app::Rearm frontReady{*this, {kVariants, 0.35f, "schedularForFrontPart"}};
    app::Rearm windowReady{*this, {kVariants, 0.35f, "schedularForWindow"}};
    app::Rearm tyreReady{*this, {kVariants, 0.8f, "schedularForWheels"}};
    bool backPending = true;
    bool frontPending = true;
    bool windowPending = true;
    bool tyrePending = true;
    bool tickArmed = true;
    // One burst at a time (its system is named "particles").
    app::Burst burst{*this, kBurstSettings};
    frost::Vec2 thumbSlots[kVariants];
    frost::Vec2 thumbParks[kVariants];
    app::ChoiceColumn column;

    // The screen.
    frost::Sprite* background = nullptr;
    frost::Sprite* star1 = nullptr;
    frost::Sprite* star2 = nullptr;
    frost::Sprite* tickButton = nullptr;
    frost::Sprite* backPart = nullptr;
    frost::Sprite* backFlyer = nullptr;
    frost::Sprite* tyres = nullptr;
    frost::Sprite* tyreFlyer = nullptr;
    frost::Sprite* windows = nullptr;
    frost::Sprite* windowFlyer = nullptr;
    frost::Sprite* frontPart = nullptr;
    frost::Sprite* frontFlyer = nullptr;
    frost::Sprite* categoryPanel = nullptr;
    frost::Sprite* thumbPanel = nullptr;
    frost::Menu* categoryMenu = nullptr;
    frost::MenuItemImage* backButton = nullptr;
    frost::MenuItemImage* frontButton = nullptr;
    frost::MenuItemImage* tyreButton = nullptr;
    frost::MenuItemImage* windowButton = nullptr;
    frost::Sprite* backThumbs[kVariants] = {};
    frost::Sprite* frontThumbs[kVariants] = {};
    frost::Sprite* windowThumbs[kVariants] = {};
    frost::Sprite* tyreThumbs[kVariants] = {};
    // doneShade, wellDoneNote, okButton and fireworks[k].
    app::Finish finish{*this};

    // The four categories, in the order of their buttons (tags 101..104).
    enum Kind { Back, Front, Tyres, Windows, kKinds };

    // What is fixed about a category: pictures, places, burst and re-arm delay.
    struct CategoryInfo {
        // Node names, after the members.
        const char* buttonName;
        const char* thumbsName;
        const char* partName;
        const char* flyerName;
        int tag;
        const char* buttonImage;
        float buttonX, buttonY;
        const char* thumbFormat;  // "%d": the variant
        const char* partFormat;
        float partX, partY;
        int flyerZ;
        int flyerSlot;  // the thumbnail slot the flyer waits at
        const char* burstFile;
        float burstX, burstY;
        bool burstOffset;  // the burst is emitted away from its point, by (200, 200)
        void (BodyPartsScene::*texture)(float);
    };
    static const CategoryInfo kCategoryInfo[kKinds];

    // A category's members, bound to the fields above.
    struct Category {
        const CategoryInfo& info;
        frost::MenuItemImage*& button;
        frost::Sprite* (&thumbs)[kVariants];
        frost::Sprite*& part;
        frost::Sprite*& flyer;
        int& choice;
        app::Rearm& ready;
        bool& pending;
    };
    std::array<Category, kKinds> categories{{
        {kCategoryInfo[Back], backButton, backThumbs, backPart, backFlyer, backChoice, backReady,
         backPending},
        {kCategoryInfo[Front], frontButton, frontThumbs, frontPart, frontFlyer, frontChoice,
         frontReady, frontPending},
        {kCategoryInfo[Tyres], tyreButton, tyreThumbs, tyres, tyreFlyer, tyreChoice, tyreReady,
         tyrePending},
        {kCategoryInfo[Windows], windowButton, windowThumbs, windows, windowFlyer, windowChoice,
         windowReady, windowPending},
    }};

private:
    void buildCategoryMenu();
    void buildThumbnails();
    void buildFinish();
    void tapThumbnail(Category& cat, int k);
    void fitPart(Kind kind);
    bool allFitted() const;
};
