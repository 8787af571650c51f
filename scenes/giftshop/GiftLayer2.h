#pragma once
// The wrapping counter: the girl's gift slides in beside an open box; a tap drops it in, the four
// sides fold shut while the scissors cut round, and a column of four categories comes in: paper,
// ribbon, bow and tag. A thumbnail sends its item flying onto the box, which takes its look and
// records the choice (w, rb, d, c). Once all four are chosen the tick comes in and pulses; it
// leads on to the checkout.
#include <array>

#include "app/GameLayer.h"
#include "app/activity/ChoiceColumn.h"

class GiftLayer2 : public app::GameScene<GiftLayer2> {
public:
    static constexpr int kMaxItems = 8;
    static constexpr int kSlots = 4;  // thumbnails on one page

    GiftLayer2() : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressClick}) {}
    bool init() override;

    // The girl blinks; the hint hand points from the gift to the box.
    void eyeVisible(float dt);
    void eyeInVisible(float dt);
    void handMovement(float dt);
    // The gift goes into the box and the sides fold shut, one after the other.
    void ClickedGift(frost::Node* sender);
    void box_animation1(float dt);
    void box_animation2(float dt);
    void box_animation3(float dt);
    void box_animation4(float dt);
    void scissor_animation();
    void show_grid(float dt);
    // A particle burst at design point `position`; kept in `particles` (the one before leaves
    // the scene once it has played out).
    void particleMethod(const char* file, frost::Vec2 position);

    // The categories.
    void ClickedButton1(frost::Node* sender);
    void ClickedButton2(frost::Node* sender);
    void ClickedButton3(frost::Node* sender);
    void ClickedButton4(frost::Node* sender);
    // The box takes item k's look, 0.5 s after its launch.
    void wrap_texture(int k);
    void rib_texture(int k);
    void decor_texture(int k);
    void card_texture(int k);
    // 1 s after every launch: all categories ready again; the tick comes in once all are done.
    void stopScheduler(float dt);
    void ClickedTickButton(frost::Node* sender);

    void gameTouchBegan(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // State.
    bool giftClicked = false;
    bool wrapReady = true;
    bool ribbonReady = true;
    bool decorReady = true;
    bool cardReady = true;
    bool wrapDone = false;
    bool ribbonDone = false;
    bool decorDone = false;
    bool cardDone = false;
    int thumbPage = 0;
    int chosenItem = 0;
    int wrapMode = 0;
    int ribbonMode = 0;
    int decorMode = 0;
    int cardMode = 0;
    frost::ParticleSystem* particles = nullptr;
    frost::ActionHandle tickPulse;  // the tick's slide-in and pulse, started once
    // The thumbnails of the shown category in the four slots of the panel, the rest off screen.
    app::ChoiceColumn column;

    // The screen.
    frost::Sprite* customer = nullptr;
    frost::Sprite* eyeOpen = nullptr;
    frost::Sprite* lipOpen = nullptr;
    frost::Sprite* eyeClosed = nullptr;
    frost::Sprite* lipClosed = nullptr;
    frost::Sprite* counterTable = nullptr;
    frost::Sprite* giftBox = nullptr;
    frost::Sprite* handHint = nullptr;
    frost::Sprite* chosenGift = nullptr;
    frost::Sprite* giftBoxFront = nullptr;
    frost::Sprite* boxLeft = nullptr;
    frost::Sprite* boxRight = nullptr;
    frost::Sprite* boxBack = nullptr;
    frost::Sprite* boxFront = nullptr;
    frost::Sprite* tapeRoll = nullptr;
    frost::Sprite* ribbonRoll = nullptr;
    frost::Sprite* tableScissors = nullptr;
    frost::Sprite* cuttingScissors = nullptr;
    frost::Sprite* wrapBoard = nullptr;
    frost::Sprite* wrapSign = nullptr;
    frost::Sprite* wrapLayer = nullptr;
    frost::Sprite* cardLayer = nullptr;
    frost::Sprite* ribbonLayer = nullptr;
    frost::Sprite* decorLayer = nullptr;
    frost::Sprite* categoryPanel = nullptr;
    frost::Sprite* thumbPanel = nullptr;
    frost::Sprite* upButton = nullptr;
    frost::Sprite* downButton = nullptr;
    frost::Sprite* tickButton = nullptr;
    frost::MenuItemImage* categoryButtons[5] = {};  // 1..4
    frost::Menu* categoryMenu = nullptr;
    frost::Sprite* wrapItems[kMaxItems + 1] = {};  // each family 1..count; slot 0 unused
    frost::Sprite* wrapThumbs[kMaxItems + 1] = {};
    frost::Sprite* ribbonItems[kMaxItems + 1] = {};
    frost::Sprite* ribbonThumbs[kMaxItems + 1] = {};
    frost::Sprite* decorItems[kMaxItems + 1] = {};
    frost::Sprite* decorThumbs[kMaxItems + 1] = {};
    frost::Sprite* cardItems[kMaxItems + 1] = {};
    frost::Sprite* cardThumbs[kMaxItems + 1] = {};

    // The four categories, in the order of their buttons.
    enum Kind { Wrap, Ribbon, Decor, Card, kKinds };

    // What is fixed about a category.
    struct CategoryInfo {
        const char* itemsName;
        const char* thumbsName;
        const char* buttonImage;
        const char* itemFormat;   // "%d": the item number
        const char* thumbFormat;
        int count;
        float targetX, targetY;  // where the flying item lands
        int flyZ;
        const char* textureTimer;  // the name of its texture step's timer
        void (GiftLayer2::*texture)(int);
        int* global;
    };
    static const CategoryInfo kCategoryInfo[kKinds];

    // A category's members, bound to the fields above.
    struct Category {
        const CategoryInfo& info;
        int& mode;
        bool& ready;
        bool& done;
        frost::Sprite* (&items)[kMaxItems + 1];
        frost::Sprite* (&thumbs)[kMaxItems + 1];
        frost::Sprite*& layer;
    };
    std::array<Category, kKinds> categories{{
        {kCategoryInfo[Wrap], wrapMode, wrapReady, wrapDone, wrapItems, wrapThumbs, wrapLayer},
        {kCategoryInfo[Ribbon], ribbonMode, ribbonReady, ribbonDone, ribbonItems, ribbonThumbs,
         ribbonLayer},
        {kCategoryInfo[Decor], decorMode, decorReady, decorDone, decorItems, decorThumbs, decorLayer},
        {kCategoryInfo[Card], cardMode, cardReady, cardDone, cardItems, cardThumbs, cardLayer},
    }};

private:
    void buildFace();
    void buildCategoryMenu();
    void buildFamilies();
    frost::Sprite* slideIn(const char* file, const char* name, float fromX, float fromY,
                           float toX, float toY, float seconds);
    void foldSide(int n);
    void showCategory(Kind kind);
    void turnPage(int page);
    void pressThumbnails(frost::Vec2 p);
    void launch(Category& cat, int k);
    void applyTexture(Kind kind, int k);
    bool allDone() const;
};
