#pragma once
// The body shop: the bus stands in the workshop, built from four replaceable parts (back part,
// front part, tyres, windows). A category column slides in at the left; a category shows its five
// thumbnails, and tapping one flies that part onto the bus with a burst and a sparkle. Once every
// category has been fitted the tick comes in; the tick brings fireworks and the well-done note,
// whose OK goes back to the town map.
#include <array>

#include "app/GameLayer.h"

class BodyPartsScene : public app::GameScene<BodyPartsScene> {
public:
    static constexpr int kVariants = 5;

    BodyPartsScene()
        : GameScene({app::ExitTo::Home, app::HomeStyle::PressClickDropFade}) {}
    bool init() override;

    // Category buttons (the menu calls this on release, with the button).
    void body_partsMenuAction(frost::Node* sender);

    // Re-arm timers: the category's thumbnails may be tapped again.
    void schedularForBackPart(float dt);
    void schedularForFrontPart(float dt);
    void schedularForWindow(float dt);
    void schedularForWheels(float dt);
    // End of the 0.4 s lock after a thumbnail tap.
    void schedularForTouchOn(float dt);
    // The bus part takes the look last chosen in its category.
    void schedularForBackPartTexture(float dt);
    void schedularForFrontPartTexture(float dt);
    void schedularForWindowTexture(float dt);
    void schedularForWheelsTexture(float dt);

    // A burst at design point `point`, shown from a to a + b seconds after the call; does nothing
    // while the previous burst is still running. Returns whether a system was made.
    bool particleMethod(const char* file, float a, float b, frost::Vec2 point);
    void particleVisible(float dt);
    void particleVisibleFlase(float dt);
    void stopParticleMethod(float dt);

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
    bool backReady[kVariants] = {true, true, true, true, true};
    bool frontReady[kVariants] = {true, true, true, true, true};
    bool windowReady[kVariants] = {true, true, true, true, true};
    bool tyreReady[kVariants] = {true, true, true, true, true};
    bool backTapped[kVariants] = {};
    bool frontTapped[kVariants] = {};
    bool windowTapped[kVariants] = {};
    bool tyreTapped[kVariants] = {};
    bool backPending = true;
    bool frontPending = true;
    bool windowPending = true;
    bool tyrePending = true;
    bool tickArmed = true;
    bool particleReady = true;
    frost::ParticleSystem* particles = nullptr;
    frost::ParticleSystem* fireworks[kVariants] = {};
    frost::Vec2 thumbSlots[kVariants];
    frost::Vec2 thumbParks[kVariants];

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
    frost::ColorLayer* doneShade = nullptr;
    frost::Sprite* wellDoneNote = nullptr;
    frost::Sprite* okButton = nullptr;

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
        float rearmDelay;
        void (BodyPartsScene::*rearm)(float);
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
        bool (&ready)[kVariants];
        bool (&tapped)[kVariants];
        bool& pending;
    };
    std::array<Category, kKinds> categories{{
        {kCategoryInfo[Back], backButton, backThumbs, backPart, backFlyer, backChoice, backReady,
         backTapped, backPending},
        {kCategoryInfo[Front], frontButton, frontThumbs, frontPart, frontFlyer, frontChoice,
         frontReady, frontTapped, frontPending},
        {kCategoryInfo[Tyres], tyreButton, tyreThumbs, tyres, tyreFlyer, tyreChoice, tyreReady,
         tyreTapped, tyrePending},
        {kCategoryInfo[Windows], windowButton, windowThumbs, windows, windowFlyer, windowChoice,
         windowReady, windowTapped, windowPending},
    }};

private:
    void buildCategoryMenu();
    void buildThumbnails();
    void buildFinish();
    void showCategory(Kind shown);
    void tapThumbnail(Category& cat, int k);
    void rearm(Kind kind);
    void fitPart(Kind kind);
    bool allFitted() const;
};
