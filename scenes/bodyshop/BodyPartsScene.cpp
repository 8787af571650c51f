#include "scenes/bodyshop/BodyPartsScene.h"

#include <string>

#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "app/host/AdmobHelper.h"

using namespace frost;
using app::hit;
using app::indexed;
using app::numberedFile;

// Bursts are endless until hidden, and stop emitting then.
const app::BurstSettings BodyPartsScene::kBurstSettings = [] {
    app::BurstSettings s;
    s.showTimer = "particleVisible";
    s.hideTimer = "particleVisibleFlase";
    s.gateTimer = "stopParticleMethod";
    return s;
}();

// One row per category: node names; tag, button picture and place; thumbnail and part pictures;
// the part's place on the bus; flyer z-order and start slot; burst file, point and offset; the
// texture timer. The re-arm delays are with the ready flags, in the header.
const BodyPartsScene::CategoryInfo BodyPartsScene::kCategoryInfo[kKinds] = {
    {"backButton", "backThumbs", "backPart", "backFlyer",
     101, "bodypart_button_2.png", 92, 535,
     "part_thumb_%d.png", "part_%d.png", 753, 352,
     0, 0,
     "particle_for_backpart.plist", 841, 350, false, &BodyPartsScene::schedularForBackPartTexture},
    {"frontButton", "frontThumbs", "frontPart", "frontFlyer",
     102, "bodypart_button_0.png", 92, 425,
     "frontpart_thumb_%d.png", "frontpart_%d.png", 520, 372,
     20, 1,
     "particle_for_frontpart.plist", 530, 332, false, &BodyPartsScene::schedularForFrontPartTexture},
    {"tyreButton", "tyreThumbs", "tyres", "tyreFlyer",
     103, "bodypart_button_3.png", 92, 315,
     "tire_thumb_%d.png", "tire_%d.png", 803, 224,
     20, 2,
     "particle_for_tier.plist", 548, 47, true, &BodyPartsScene::schedularForWheelsTexture},
    {"windowButton", "windowThumbs", "windows", "windowFlyer",
     104, "bodypart_button_1.png", 92, 205,
     "window_thumb_%d.png", "window_%d.png", 815, 338,
     20, 3,
     "particle_for_window.plist", 548, 200, true, &BodyPartsScene::schedularForWindowTexture},
};

namespace {

using Kind = BodyPartsScene::Kind;

// Thumbnails are built and hit-tested in this order within each slot.
constexpr Kind kThumbOrder[] = {BodyPartsScene::Back, BodyPartsScene::Front,
                                BodyPartsScene::Windows, BodyPartsScene::Tyres};
// The bus is drawn back to front: back part, tyres, windows, front part (each with its flyer).
constexpr Kind kBusOrder[] = {BodyPartsScene::Back, BodyPartsScene::Tyres,
                              BodyPartsScene::Windows, BodyPartsScene::Front};

}  // namespace

bool BodyPartsScene::init() {
    if (!GameLayer::init()) return false;
    setName("BodyPartsScene");
    app::prepareEffects({"buttondown.wav", "particles_sparkle.mp3", "sparkle.mp3", "well_done.mp3"});
    if (AdmobHelper::isAdShowing) AdmobHelper::showAd();

    touchActive = true;
    for (int k = 0; k < kVariants; ++k) {
        thumbSlots[k] = designPoint(241, 550 - 92 * k);
        thumbParks[k] = designPoint(-241, 550 - 92 * k);
    }
    // The bottom cell of the thumbnail panel is at 180, two points below the even step.
    thumbSlots[4] = designPoint(241, 180);
    column.configure({{thumbSlots, thumbSlots + kVariants}, {thumbParks, thumbParks + kVariants}});

    background = addScaledSprite("bodyparts_bg.png", "background", 512, 384);
    star1 = addScaledSprite("star_1.png", "star1", 512, 608);
    star2 = addScaledSprite("star_2.png", "star2", 512, 608);
    app::twinkle(star1, star2);

    buildHomeButton();
    app::slideInHome(*this);

    tickButton = addScaledSprite("tick_btn.png", "tickButton", 1500, 570);
    tickButton->setScale(avgScale);

    for (Kind kind : kBusOrder) {
        Category& cat = categories[kind];
        const CategoryInfo& info = cat.info;
        cat.part = addScaledSprite(numberedFile(info.partFormat, 0).c_str(), info.partName,
                                   info.partX, info.partY);
        cat.flyer = addScaledSprite(numberedFile(info.partFormat, 0).c_str(), info.flyerName, 0, 0,
                                    info.flyerZ);
        cat.flyer->setPosition(thumbSlots[info.flyerSlot]);
        cat.flyer->setScale(0);
    }

    categoryPanel = addScaledSprite("body_partgrid_1.png", "categoryPanel", -189, 368);
    categoryPanel->runAction(moveTo(0.5f, designPoint(89, 368)));
    // 1000 design points below its place until the first category press.
    thumbPanel = addScaledSprite("body_partgrid_2.png", "thumbPanel", 241, 368 - 1000);

    buildCategoryMenu();
    buildThumbnails();
    finish.build();

    buildExitPopup();
    registerListeners();
    return true;
}

void BodyPartsScene::buildCategoryMenu() {
    std::vector<MenuItem*> items;
    for (int kind = 0; kind < kKinds; ++kind) {
        Category& cat = categories[kind];
        const CategoryInfo& info = cat.info;
        cat.button = MenuItemImage::create(info.buttonImage, info.buttonImage,
                                           [this](Node* sender) { body_partsMenuAction(sender); });
        cat.button->setName(info.buttonName);
        cat.button->setTag(info.tag);
        cat.button->setScale(xScale, yScale);
        cat.button->setPosition(designPoint(info.buttonX, info.buttonY));
        items.push_back(cat.button);
    }
    categoryMenu = Menu::create(items);
    categoryMenu->setName("categoryMenu");
    // The menu is offset by 189 design units and slides the buttons in with the panel.
    categoryMenu->setPosition(-189 * xScale, 0);
    addChild(categoryMenu, 0);
    categoryMenu->runAction(moveTo(0.5f, Vec2{0, 0}));
}

void BodyPartsScene::buildThumbnails() {
    for (int k = 0; k < kVariants; ++k) {
        for (Kind kind : kThumbOrder) {
            Category& cat = categories[kind];
            Sprite* thumb = addScaledSprite(numberedFile(cat.info.thumbFormat, k).c_str(),
                                            indexed(cat.info.thumbsName, k).c_str(), 0, 0);
            // Nothing can be tapped before the first category press: the back part's
            // thumbnails wait below the screen, the others left of it.
            if (kind == Back)
                thumb->setPosition(thumbSlots[k] + designOffset(0, -1000));
            else
                thumb->setPosition(designPoint(-348, 0).x, thumbSlots[k].y);
            cat.thumbs[k] = thumb;
        }
    }
    for (int kind = 0; kind < kKinds; ++kind)
        for (Sprite* thumb : categories[kind].thumbs) column.add(kind, thumb);
}

// ---- category buttons -------------------------------------------------------------------------

void BodyPartsScene::body_partsMenuAction(Node* sender) {
    int kind = sender->getTag() - kCategoryInfo[0].tag;
    if (kind < 0 || kind >= kKinds) return;
    thumbPanel->setPosition(designPoint(241, 368));
    app::pressAnimation(sender, xScale, yScale);
    app::playEffect("buttondown.wav");
    column.show(kind);
}

// ---- fitting a part ---------------------------------------------------------------------------

void BodyPartsScene::tapThumbnail(Category& cat, int k) {
    const CategoryInfo& info = cat.info;
    cat.ready.tap(k);
    touchActive = false;
    cat.choice = k;
    cat.pending = false;

    app::pressAnimation(cat.thumbs[k], xScale, yScale);

    // A copy of the chosen part flies from its thumbnail onto the bus, growing to full size.
    cat.flyer->setTexture(numberedFile(info.partFormat, k));
    app::FlySettings fly;
    fly.from = thumbSlots[k];
    fly.to = cat.part->getPosition();
    fly.scale = {xScale, yScale};
    app::flyCopy(cat.flyer, fly);

    // Only a burst made now is moved: the previous one may still be on show.
    if (ParticleSystem* made = particleMethod(info.burstFile, 0.6f, 0.4f, {info.burstX, info.burstY}))
        if (info.burstOffset) made->setSourcePosition({200, 200});

    scheduleOnce(info.texture, 0.4f);
    app::lockTouches(*this, 0.4f, "schedularForTouchOn");
}

void BodyPartsScene::fitPart(Kind kind) {
    Category& cat = categories[kind];
    cat.part->setTexture(numberedFile(cat.info.partFormat, cat.choice));
    app::playEffect("sparkle.mp3");
}

void BodyPartsScene::schedularForBackPartTexture(float) { fitPart(Back); }
void BodyPartsScene::schedularForFrontPartTexture(float) { fitPart(Front); }
void BodyPartsScene::schedularForWindowTexture(float) { fitPart(Windows); }
void BodyPartsScene::schedularForWheelsTexture(float) { fitPart(Tyres); }

// ---- particle bursts --------------------------------------------------------------------------

ParticleSystem* BodyPartsScene::particleMethod(const char* file, float a, float b, Vec2 point) {
    return burst.fire(file, a, b, designPoint(point.x, point.y));
}

// ---- touches ----------------------------------------------------------------------------------

void BodyPartsScene::gameTouchBegan(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hit(homeButton, p)) runCallback(homeButton, &GameLayer::ClickedHome);
    if (hit(tickButton, p)) runCallback(tickButton, &BodyPartsScene::thanksPopUp);
    for (int k = 0; k < kVariants; ++k) {
        for (Kind kind : kThumbOrder) {
            Category& cat = categories[kind];
            if (cat.ready.ready(k) && hit(cat.thumbs[k], p)) tapThumbnail(cat, k);
        }
    }
}

void BodyPartsScene::anyTouchBegan(Touch* touch) {
    if (finish.okTouched(touch->getLocation()))
        runCallback(finish.okButton, &BodyPartsScene::ClickedOk_btn);
}

bool BodyPartsScene::allFitted() const {
    return !backPending && !frontPending && !windowPending && !tyrePending;
}

void BodyPartsScene::onTouchEnded(Touch*, Event*) {
    if (allFitted() && tickArmed) {
        tickArmed = false;
        app::slideIn(tickButton, designPoint(940, 570), designPoint(950, 570), 0.5f, 0.2f);
    }
    // The re-arm delay counts from the lift of the finger.
    for (Category& cat : categories) cat.ready.lifted();
}

// ---- the finish -------------------------------------------------------------------------------

void BodyPartsScene::thanksPopUp(Node*) {
    app::playEffect("click.wav");
    touchActive = false;
    pressEven(tickButton);
    scheduleOnce(&BodyPartsScene::levelCompleteParticlesMethod, 0.2f);
    app::Finish::Arrival down;
    down.shadeWait = 1.5f;
    down.noteWait = 1.5f;
    finish.comeDown(down);
    app::Finish::Pulse pulse;
    pulse.wait = 1.5f;
    finish.pulseOk(pulse);
}

void BodyPartsScene::levelCompleteParticlesMethod(float) {
    app::playEffect("particles_sparkle.mp3");
    finish.fireworks();
    scheduleOnce(&BodyPartsScene::well_done_sound, 1.0f);
}

void BodyPartsScene::well_done_sound(float) { app::playEffect("well_done.mp3"); }

void BodyPartsScene::ClickedOk_btn(Node*) {
    pressEven(finish.okButton);
    app::playEffect("click.wav");
    changeScene(app::Route::Map, 1.0f);
}
