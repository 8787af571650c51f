/*
 * Plays the wrapping scene as a chain of one-shot timers and touches. A tap on the gift puts it in
 * the box and starts four timed folds, after which the category buttons drop in. A category button
 * fills a column of paged thumbnails; pressing one readies its item, and lifting the finger sends
 * that item flying to the box. When the item's timer fires, its picture goes onto the matching
 * layer over the box and its number into a global. The mode, ready and done marks of the
 * categories gate these steps, and the tick that leads on comes in once all four flags read by
 * allDone are set.
 */
#include "scenes/giftshop/GiftLayer2.h"

#include <iterator>
#include <string>

#include "app/Globals.h"
#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "scenes/giftshop/Girl.h"
#include "scenes/giftshop/HintHand.h"

using namespace frost;
using app::hit;
using app::indexed;
using app::numberedFile;

// One row per category: node names; button picture; item and thumbnail pictures and count;
// where the flying item lands and its z-order; its texture step; the global it records.
const GiftLayer2::CategoryInfo GiftLayer2::kCategoryInfo[kKinds] = {
    {"wrapItems", "wrapThumbs", "button_001.png", "wrap_00%d.png", "wrap_thumb_00%d.png", 8,
     612, 250, 0, "wrap_texture", &GiftLayer2::wrap_texture, &w},
    {"ribbonItems", "ribbonThumbs", "button_002.png", "rib_00%d.png", "rib_thumb_00%d.png", 6,
     612, 250, 2, "rib_texture", &GiftLayer2::rib_texture, &rb},
    {"decorItems", "decorThumbs", "button_003.png", "decor_00%d.png", "decor_thumb_00%d.png", 8,
     650, 260, 3, "decor_texture", &GiftLayer2::decor_texture, &d},
    {"cardItems", "cardThumbs", "button_004.png", "card_00%d.png", "card_thumb_00%d.png", 8,
     710, 184, 1, "card_texture", &GiftLayer2::card_texture, &c},
};

namespace {

using Kind = GiftLayer2::Kind;

// The four thumbnail places of a page, top to bottom, and where the others wait (raw points).
constexpr Vec2 kSlotPoints[GiftLayer2::kSlots] = {{250, 600}, {250, 500}, {250, 400}, {250, 300}};
// Given to setPosition and to the column as it stands, without designPoint, while the slots above
// are converted first.
constexpr Vec2 kOffScreen{10000, 10000};

// The category buttons: where they wait above the screen and where they jump to.
constexpr Vec2 kButtonParks[] = {{100, 1500}, {100, 1420}, {100, 1340}, {100, 1250}};
// Row i belongs to category i in both tables, and to categoryButtons[i + 1].
constexpr Vec2 kButtonPlaces[] = {{100, 600}, {100, 500}, {100, 400}, {100, 300}};

// The girl's eyes and lips, in her own picture's points.
constexpr Vec2 kEyes{122, 505};
constexpr Vec2 kLips{122, 454};

// One fold: the side, its frames, and the cutting scissors' path along that side of the box.
struct Fold {
    // A pointer to member lets this table be constant although the sprite exists only once a scene
    // is built; foldSide resolves it against its own scene.
    Sprite* GiftLayer2::*side;
    // Frame 1 is missing here because it is the picture init() already gave the side.
    const char* frameFormat;  // frames 2..4
    // An angle in degrees. foldSide chooses hiding for row 0 by its index and does not test the
    // sign, so a negative value in another row would be used as a real angle.
    float turn;               // the scissors turn to this first (negative: they hide instead)
    Vec2 from, to;
    bool hideAtEnd;
};
// The rows are in cutting order, and each path starts within 10 points of where the previous one
// ended: up to y 400, across to x 800, down to y 220 and back to x 400. Reordering rows would make
// the scissors leap across the box.
constexpr Fold kFolds[] = {
    {&GiftLayer2::boxLeft, "box_left_00%d.png", -1, {410, 220}, {410, 400}, false},
    {&GiftLayer2::boxRight, "box_right_00%d.png", 90, {400, 400}, {800, 400}, false},
    {&GiftLayer2::boxBack, "box_back_00%d.png", 180, {800, 410}, {800, 220}, false},
    {&GiftLayer2::boxFront, "box_front_00%d.png", 270, {800, 220}, {400, 220}, true},
};
// Seconds from the tap on the gift, not from the previous fold. The last fold starts at 2.2 s and
// asks for show_grid 1.0 s later, so the category buttons come about 3.2 s after the tap.
constexpr float kFoldTimes[] = {1.0f, 1.4f, 1.8f, 2.2f};

}  // namespace

bool GiftLayer2::init() {
    if (!GameLayer::init()) return false;
    setName("GiftLayer2");
    app::prepareEffects({"box_paper_scissors.mp3", "buttondown.wav", "sparkle.mp3", "start2.wav"});
    touchActive = true;

    addScaledSprite("bg2.png", "background", 512, 384);

    buildHomeButton();
    app::slideInHome(*this);

    customer = addScaledSprite("girl2.png", "customer", -300, 400);
    customer->runAction(sequence(moveTo(1.5f, designPoint(730, 400)), rotateTo(0.5f, -5),
                                 rotateTo(0.5f, 5)));
    buildFace();
    schedule(&GiftLayer2::eyeVisible, 4.0f, Node::kRepeatForever, 4.0f);

    counterTable = addScaledSprite("table2.png", "counterTable", 512, 150);
    // The box is made of six sprites that must look like one. Each travels 888 points left in the
    // same 2 s (1500 to 612 here, 1346 to 458 for the left side, 1650 to 762 for the right), so
    // they stay aligned on the way. A new start, end or duration for one part has to be matched in
    // the others.
    giftBox = slideIn("gift_box.png", "giftBox", 1500, 250, 612, 250, 2);
    handHint = addScaledSprite("hand_gift.png", "handHint", 300, 390, 2);
    handHint->setVisible(false);
    chosenGift = slideIn("gift_hidden_2.png", "chosenGift", -800, 225, 250, 225, 2);
    // The number drawn by GiftLayer1::randGift, from 1 to 27, carries the wish over from the shop:
    // 5 loads gift_5.png.
    chosenGift->setTexture(numberedFile("gift_%d.png", r));
    giftBoxFront = slideIn("gift_box_front.png", "giftBoxFront", 1500, 250, 612, 250, 2);
    boxLeft = slideIn("box_left_001.png", "boxLeft", 1346, 298, 458, 298, 2);
    boxRight = slideIn("box_right_001.png", "boxRight", 1650, 302, 762, 302, 2);
    boxBack = slideIn("box_back_001.png", "boxBack", 1498, 359, 610, 359, 2);
    boxFront = slideIn("box_front_001.png", "boxFront", 1500, 227, 612, 227, 2);
    tapeRoll = slideIn("cello_tap.png", "tapeRoll", 1500, 150, 945, 150, 3);
    ribbonRoll = slideIn("ribbon_roll.png", "ribbonRoll", 1500, 222, 978, 222, 3);
    tableScissors = slideIn("scissor.png", "tableScissors", 1500, 272, 940, 272, 3);
    // Waits off screen and does not slide in with the other tools; foldSide fetches it for the
    // first cut.
    cuttingScissors = addScaledSprite("scissor_1.png", "cuttingScissors", 1500, 272);

    wrapBoard = slideIn("wrap_board.png", "wrapBoard", 500, 1500, 500, 700, 2);
    // Runs together with the slide, as one action changes the position and the other the rotation.
    // The sign below swings with the same timing, so the two stay in step.
    wrapBoard->runAction(repeatForever(sequence(rotateTo(1, -5), rotateTo(1, 5))));
    wrapSign = slideIn("wrap_it_up.png", "wrapSign", 500, 1500, 500, 665, 2);
    wrapSign->runAction(repeatForever(sequence(rotateTo(1, -5), rotateTo(1, 5))));

    // The box's four looks, empty until chosen.
    wrapLayer = addScaledSprite("wrap_hidden.png", "wrapLayer", 612, 250);
    cardLayer = addScaledSprite("card_hidden.png", "cardLayer", 710, 184);
    ribbonLayer = addScaledSprite("rib_hidden.png", "ribbonLayer", 610, 252);
    decorLayer = addScaledSprite("decor_hidden.png", "decorLayer", 650, 260);

    categoryPanel = addScaledSprite("grid.png", "categoryPanel", 100, 1500);
    categoryPanel->setVisible(false);
    thumbPanel = addScaledSprite("grid2.png", "thumbPanel", 250, 450);
    thumbPanel->setVisible(false);
    upButton = addScaledSprite("up_button.png", "upButton", 250, 675);
    upButton->setVisible(false);
    downButton = addScaledSprite("down_button.png", "downButton", 250, 230);
    downButton->setVisible(false);
    // Parked to the right of the screen until stopScheduler moves it to x 950. Being out of reach
    // there is what keeps it from being tapped early, as the touch code tests it without a further
    // condition.
    tickButton = addScaledSprite("next_btn.png", "tickButton", 1500, 560);
    // The pulse in stopScheduler returns to this same even scale, so the two must agree.
    tickButton->setScale(avgScale);
    buildCategoryMenu();
    buildFamilies();

    // The delay equals the gift's 2 s slide, so the hint starts when the gift has reached its
    // place on the counter.
    if (!giftClicked) scheduleOnce(&GiftLayer2::handMovement, 2.0f);
    buildExitPopup();
    registerListeners();
    return true;
}

// The move starts at once and sets the position until its time is up, so code that places such a
// sprite earlier must stop its actions first, as ClickedGift does.
Sprite* GiftLayer2::slideIn(const char* file, const char* name, float fromX, float fromY,
                            float toX, float toY, float seconds) {
    Sprite* s = addScaledSprite(file, name, fromX, fromY);
    s->runAction(moveTo(seconds, designPoint(toX, toY)));
    return s;
}

// Starts with the open eyes and lips shown and the closed ones hidden, the state to which
// eyeInVisible returns after each blink.
void GiftLayer2::buildFace() {
    struct Part {
        Sprite* GiftLayer2::*member;
        const char* file;
        const char* name;
        Vec2 at;
        bool shown;
    };
    const Part parts[] = {{&GiftLayer2::eyeOpen, "eye_open2.png", "eyeOpen", kEyes, true},
                          {&GiftLayer2::lipOpen, "lip_open2.png", "lipOpen", kLips, true},
                          {&GiftLayer2::eyeClosed, "eye_close2.png", "eyeClosed", kEyes, false},
                          {&GiftLayer2::lipClosed, "lip_close2.png", "lipClosed", kLips, false}};
    for (const Part& p : parts)
        this->*p.member = giftshop::addFacePart(customer, p.file, p.name, p.at, p.shown);
}

void GiftLayer2::buildCategoryMenu() {
    using Handler = void (GiftLayer2::*)(Node*);
    // Must follow the row order of kCategoryInfo, since picture i and handler i end up on the same
    // button.
    const Handler handlers[kKinds] = {&GiftLayer2::ClickedButton1, &GiftLayer2::ClickedButton2,
                                      &GiftLayer2::ClickedButton3, &GiftLayer2::ClickedButton4};
    std::vector<MenuItem*> items;
    for (int i = 0; i < kKinds; ++i) {
        const char* image = kCategoryInfo[i].buttonImage;
        // The lambda keeps its own copy of this pointer, because the handlers array is gone when
        // the button is tapped.
        Handler h = handlers[i];
        MenuItemImage* button =
            MenuItemImage::create(image, image, [this, h](Node* sender) { (this->*h)(sender); });
        button->setName(indexed("categoryButtons", i + 1));
        button->setScale(xScale, yScale);
        button->setPosition(designPoint(kButtonParks[i].x, kButtonParks[i].y));
        // Buttons are stored from 1 while categories count from 0, so the second category, i = 1,
        // has its button in slot 2. Slot 0 gets no button here.
        categoryButtons[i + 1] = button;
        items.push_back(button);
    }
    categoryMenu = Menu::create(items);
    categoryMenu->setName("categoryMenu");
    // With the menu at the origin, the buttons' positions inside it are also their positions in
    // the scene, so designPoint can be used for them directly.
    categoryMenu->setPosition(0, 0);
    categoryMenu->setVisible(false);
    addChild(categoryMenu, 0);
}

void GiftLayer2::buildFamilies() {
    app::ChoiceColumnSettings places;
    for (Vec2 p : kSlotPoints) places.slots.push_back(designPoint(p.x, p.y));
    places.parks.push_back(kOffScreen);
    column.configure(places);
    for (Category& cat : categories) {
        const CategoryInfo& info = cat.info;
        for (int k = 1; k <= info.count; ++k) {
            Sprite* item = addScaledSprite(numberedFile(info.itemFormat, k).c_str(),
                                           indexed(info.itemsName, k).c_str(), 0, 0);
            item->setPosition(kOffScreen);
            // Scale 0 keeps the item invisible even when pressThumbnails moves it onto the screen;
            // it shows only once its flight enlarges it.
            item->setScale(0);
            cat.items[k] = item;
        }
        for (int k = 1; k <= info.count; ++k) {
            Sprite* thumb = addScaledSprite(numberedFile(info.thumbFormat, k).c_str(),
                                            indexed(info.thumbsName, k).c_str(), 0, 0);
            thumb->setPosition(kOffScreen);
            cat.thumbs[k] = thumb;
            // The distance from the first element is the category's index: the third category
            // gives 2. showCategory and turnPage pass the same index to column.show, so the
            // thumbnails must be added in order and under this number.
            column.add(&cat - &categories[0], thumb);
        }
    }
}

// ---- the girl and the hint ----------------------------------------------------------------------

void GiftLayer2::eyeVisible(float) {
    // Here true means shut, so this is the start of a blink. It repeats every 4 s, and the 0.5 s
    // timer below opens the eyes again long before the next one.
    giftshop::shutEyes(true, eyeOpen, lipOpen, eyeClosed, lipClosed);
    scheduleOnce(&GiftLayer2::eyeInVisible, 0.5f);
}

void GiftLayer2::eyeInVisible(float) {
    giftshop::shutEyes(false, eyeOpen, lipOpen, eyeClosed, lipClosed);
}

void GiftLayer2::handMovement(float) {
    giftshop::showTheWay(*this, handHint, {300, 390}, {570, 390}, 1.5f);
}

// ---- boxing the gift ----------------------------------------------------------------------------

void GiftLayer2::ClickedGift(Node*) {
    // gameTouchBegan checks this flag, so a second tap cannot start the folds again.
    giftClicked = true;
    handHint->stopAllActions();
    handHint->setVisible(false);
    app::playEffect("sparkle.mp3");
    particleMethod("special_particles.plist", {612, 250});
    // Has to follow particleMethod, which sets a wide spread of 200 by 170 on each new system;
    // this narrows it to the gift.
    particles->setPosVar({20, 20});
    // A tap within the first 2 s comes before the hint has started, and without this the hand
    // would still appear afterwards.
    unschedule(&GiftLayer2::handMovement);
    // Between the box and its front: the gift shows inside the box. A tap while it still slides
    // onto the counter ends the slide, which would carry it out of the box again.
    chosenGift->stopAllActions();
    chosenGift->setPosition(designPoint(612, 250));
    scheduleOnce(&GiftLayer2::box_animation1, kFoldTimes[0]);
    scheduleOnce(&GiftLayer2::box_animation2, kFoldTimes[1]);
    scheduleOnce(&GiftLayer2::box_animation3, kFoldTimes[2]);
    scheduleOnce(&GiftLayer2::box_animation4, kFoldTimes[3]);
}

// A timer passes its callback the elapsed time and no index, so each fold has a method of its own
// that supplies the row of kFolds.
void GiftLayer2::box_animation1(float) { foldSide(0); }
void GiftLayer2::box_animation2(float) { foldSide(1); }
void GiftLayer2::box_animation3(float) { foldSide(2); }
void GiftLayer2::box_animation4(float) { foldSide(3); }

// Three things run side by side: the side plays its frames, the scissors open and close, and the
// scissors travel along the path in kFolds[n].
void GiftLayer2::foldSide(int n) {
    const Fold& fold = kFolds[n];
    (this->*fold.side)->runAction(
        animate(Animation::create(app::numberedFiles(fold.frameFormat, 2, 4), 0.1f)));
    scissor_animation();
    const bool first = n == 0, last = n == static_cast<int>(std::size(kFolds)) - 1;
    // The scissors leave the table at the first cut and lie down again as the last one ends.
    if (first) tableScissors->setVisible(false);
    std::vector<ActionPtr> path;
    // The first time, the scissors come from their parking place at x 1500, so they stay hidden
    // until they stand at the start of the cut. Later folds find them at the box and just turn
    // them.
    path.push_back(first ? hide() : rotateTo(0.1f, fold.turn));
    path.push_back(moveTo(0.1f, designPoint(fold.from.x, fold.from.y)));
    path.push_back(show());
    path.push_back(moveTo(0.3f, designPoint(fold.to.x, fold.to.y)));
    if (fold.hideAtEnd) path.push_back(hide());
    cuttingScissors->runAction(sequence(std::move(path)));
    // The last path takes 0.1 s to turn, 0.1 s to reach its start and 0.3 s to cut. The 0.5 s wait
    // therefore shows the table scissors just as the cutting pair hides.
    if (last) tableScissors->runAction(sequence(wait(0.5f), show()));
    app::playEffect("box_paper_scissors.mp3");
    if (last) scheduleOnce(&GiftLayer2::show_grid, 1.0f);
}

void GiftLayer2::scissor_animation() {
    cuttingScissors->runAction(animate(Animation::create(
        {"scissor_1.png", "scissor_2.png", "scissor_3.png"}, 0.1f)));
}

void GiftLayer2::show_grid(float) {
    app::playEffect("sparkle.mp3");
    particleMethod("brush_clean.plist", {612, 250});
    // Each hop is half a design point high.
    const float hop = 0.5f * yScale;
    // The panel and the buttons are separate nodes, so they share the 0.5 s duration and the hop
    // height to arrive together. The panel's y of 450 is the middle of the button column, which
    // runs from 600 down to 300.
    categoryPanel->runAction(jumpTo(0.5f, designPoint(100, 450), hop, 1));
    for (int i = 0; i < kKinds; ++i)
        categoryButtons[i + 1]->runAction(
            jumpTo(0.5f, designPoint(kButtonPlaces[i].x, kButtonPlaces[i].y), hop, 1));
    categoryPanel->setVisible(true);
    categoryMenu->setVisible(true);
}

void GiftLayer2::particleMethod(const char* file, Vec2 position) {
    app::keepNewest(particles, addScaledParticles(file, "particles", position.x, position.y));
    // The member refers to the new system by now, so a caller can still adjust it right after this
    // call.
    particles->setPosVar({200, 170});
}

// ---- categories and pages ---------------------------------------------------------------------

void GiftLayer2::ClickedButton1(Node*) { showCategory(Wrap); }
void GiftLayer2::ClickedButton2(Node*) { showCategory(Ribbon); }
void GiftLayer2::ClickedButton3(Node*) { showCategory(Decor); }
void GiftLayer2::ClickedButton4(Node*) { showCategory(Card); }

void GiftLayer2::showCategory(Kind kind) {
    thumbPanel->setVisible(true);
    downButton->setVisible(true);
    // At most one category has mode 1, and none before the first button is pressed. turnPage and
    // onTouchEnded use this to find the open one.
    for (int i = 0; i < kKinds; ++i) categories[i].mode = i == kind ? 1 : 0;
    // The page buttons also count when no category is open, so the number may already be 1
    // although no page was turned.
    thumbPage = 0;
    app::playEffect("buttondown.wav");
    pressScaled(categoryButtons[kind + 1]);
    // Its first page into the slots; every other thumbnail off screen.
    column.show(kind, 0);
}

// Page 0 shows thumbnails 1..4, page 1 the rest from the top slot down. With no category shown,
// nothing moves and the buttons stay as they are.
void GiftLayer2::turnPage(int page) {
    for (int i = 0; i < kKinds; ++i) {
        if (categories[i].mode != 1) continue;
        // The second argument is the zero-based index of the first thumbnail to show. Page 1
        // starts at 4, the fifth thumbnail, so the six ribbons leave just two for that page.
        column.show(i, page * kSlots);
        upButton->setVisible(page == 1);
        downButton->setVisible(page == 0);
    }
}

// ---- touches ----------------------------------------------------------------------------------

void GiftLayer2::gameTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    homeButtonHitTest(p);
    // The flag is tested first because the gift keeps its box on screen after it has been packed.
    if (!giftClicked && hit(chosenGift, p)) runCallback(chosenGift, &GiftLayer2::ClickedGift);
    if (hit(tickButton, p)) runCallback(tickButton, &GiftLayer2::ClickedTickButton);
    pressThumbnails(p);
    // The page buttons answer by their boxes, shown or not.
    if (hit(downButton, p)) {
        pressScaled(downButton);
        app::playEffect("start2.wav");
        // Keeps the page at 0 or 1. From 0 it becomes 1 and the page turns; from 1 it becomes 2,
        // fails the test and is set back to 1 with nothing moved. The press and the sound come
        // either way.
        if (++thumbPage == 1)
            turnPage(1);
        else
            thumbPage = 1;
    }
    if (hit(upButton, p)) {
        pressScaled(upButton);
        app::playEffect("start2.wav");
        // The same limit at the other end: 1 becomes 0 and turns the page, while 0 becomes -1 and
        // is put back to 0.
        if (--thumbPage == 0)
            turnPage(0);
        else
            thumbPage = 0;
    }
}

// A press on a thumbnail sets its item, invisible, where the thumbnail stands.
void GiftLayer2::pressThumbnails(Vec2 p) {
    // Looks through all categories without checking mode, since thumbnails that are not on the
    // current page wait off screen and cannot be hit.
    for (Category& cat : categories) {
        for (int k = 1; k <= cat.info.count; ++k) {
            if (!hit(cat.thumbs[k], p)) continue;
            Sprite* item = cat.items[k];
            item->setPosition(cat.thumbs[k]->getPosition());
            item->setScale(0);
            if (&cat == &categories[Wrap]) reorderChild(item, 0);
        }
    }
}

void GiftLayer2::onTouchMoved(Touch* touch, Event*) {
    // Converts the touch to the girl's own points, the system kEyes and kLips are given in, and
    // only logs it. Nothing in this scene is dragged.
    const Vec2 g = customer->convertToNodeSpace(touch->getLocation());
    log("OnTouchMove x = %f, y = %f", g.x, g.y);
}

// The lift launches: not gated by touchActive, so it works under the popup too.
void GiftLayer2::onTouchEnded(Touch* touch, Event*) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    for (Category& cat : categories) {
        // Thumbnails of closed categories are skipped. launch clears ready, so one lift starts at
        // most one flight within a category.
        if (cat.mode != 1) continue;
        for (int k = 1; k <= cat.info.count; ++k)
            if (hit(cat.thumbs[k], p) && cat.ready) launch(cat, k);
    }
}

void GiftLayer2::launch(Category& cat, int k) {
    const CategoryInfo& info = cat.info;
    // Blocks further launches from this category until stopScheduler runs, 1.0 s later at most.
    cat.ready = false;
    cat.done = true;
    chosenItem = k;
    pressScaled(cat.thumbs[k]);
    // The item was set under the thumbnail, invisible, when the touch began.
    app::FlySettings fly;
    fly.restart = false;
    fly.to = designPoint(info.targetX, info.targetY);
    fly.scale = {xScale, yScale};
    fly.grow = 0.5f;
    fly.travel = 0.5f;
    app::flyCopy(cat.items[k], fly);
    // The z-orders in the table stack the flying items: wrap 0, card 1, ribbon 2, decoration 3, so
    // a decoration passes over a ribbon and a ribbon over the wrap.
    reorderChild(cat.items[k], info.flyZ);
    // Copied into a local so that the delayed lambda holds the method and the number themselves
    // and no reference to this call's variables.
    void (GiftLayer2::*texture)(int) = info.texture;
    // The timer name comes from the category, so launches from two categories in quick succession
    // each keep their own pending texture change.
    scheduleOnce([this, texture, k](float) { (this->*texture)(k); }, 0.5f, info.textureTimer);
    scheduleOnce(&GiftLayer2::stopScheduler, 1.0f);
}

// These four share the signature that the texture column of kCategoryInfo needs: the item number
// comes in, and the method itself stands for the category.
void GiftLayer2::wrap_texture(int k) { applyTexture(Wrap, k); }
void GiftLayer2::rib_texture(int k) { applyTexture(Ribbon, k); }
void GiftLayer2::decor_texture(int k) { applyTexture(Decor, k); }
void GiftLayer2::card_texture(int k) { applyTexture(Card, k); }

void GiftLayer2::applyTexture(Kind kind, int k) {
    Category& cat = categories[kind];
    // Uses the same picture as the item that flew. A later choice in the category replaces both
    // this texture and the recorded number, so the last one counts.
    cat.layer->setTexture(numberedFile(cat.info.itemFormat, k));
    *cat.info.global = k;
    particleMethod("brush_clean.plist", {612, 250});
    app::playEffect("sparkle.mp3");
}

bool GiftLayer2::allDone() const { return wrapDone && ribbonDone && decorDone && cardDone; }

void GiftLayer2::stopScheduler(float) {
    // Unlocks every category, not just the one that launched.
    for (Category& cat : categories) cat.ready = true;
    // The first pass brings the tick in from the right; after that it only pulses. Later
    // choices find it pulsing and leave it so.
    if (allDone())
        app::runForeverOnce(tickButton, tickPulse,
                            repeatForever(sequence(moveTo(0.5f, designPoint(950, 560)),
                                                   scaleTo(0.2f, 1.1f * avgScale),
                                                   scaleTo(0.5f, avgScale))));
}

void GiftLayer2::ClickedTickButton(Node*) {
    // The choices outlive this scene in the globals w, rb, d and c, each holding the number
    // applyTexture last wrote for its category.
    changeScene(app::Route::GiftCheckout, 1.0f);
    pressEven(tickButton);
    app::playEffect("click.wav");
}
