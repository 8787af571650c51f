#include "scenes/bodyshop/BodyPartsScene.h"

#include <string>

#include "app/Sound.h"
#include "app/host/AdmobHelper.h"

using namespace frost;
using app::hit;
using app::numberedFile;

// One row per category: node names; tag, button picture and place; thumbnail and part pictures;
// the part's place on the bus; flyer z-order and start slot; burst file, point and offset;
// re-arm delay; the re-arm and texture timers.
const BodyPartsScene::CategoryInfo BodyPartsScene::kCategoryInfo[kKinds] = {
    {"backButton", "backThumbs", "backPart", "backFlyer",
     101, "bodypart_button_2.png", 92, 535,
     "part_thumb_%d.png", "part_%d.png", 753, 352,
     0, 0,
     "particle_for_backpart.plist", 841, 350, false,
     0.35f, &BodyPartsScene::schedularForBackPart, &BodyPartsScene::schedularForBackPartTexture},
    {"frontButton", "frontThumbs", "frontPart", "frontFlyer",
     102, "bodypart_button_0.png", 92, 425,
     "frontpart_thumb_%d.png", "frontpart_%d.png", 520, 372,
     20, 1,
     "particle_for_frontpart.plist", 530, 332, false,
     0.35f, &BodyPartsScene::schedularForFrontPart, &BodyPartsScene::schedularForFrontPartTexture},
    {"tyreButton", "tyreThumbs", "tyres", "tyreFlyer",
     103, "bodypart_button_3.png", 92, 315,
     "tire_thumb_%d.png", "tire_%d.png", 803, 224,
     20, 2,
     "particle_for_tier.plist", 548, 47, true,
     0.8f, &BodyPartsScene::schedularForWheels, &BodyPartsScene::schedularForWheelsTexture},
    {"windowButton", "windowThumbs", "windows", "windowFlyer",
     104, "bodypart_button_1.png", 92, 205,
     "window_thumb_%d.png", "window_%d.png", 815, 338,
     20, 3,
     "particle_for_window.plist", 548, 200, true,
     0.35f, &BodyPartsScene::schedularForWindow, &BodyPartsScene::schedularForWindowTexture},
};

namespace {

using Kind = BodyPartsScene::Kind;

// Thumbnails are built and hit-tested in this order within each slot.
constexpr Kind kThumbOrder[] = {BodyPartsScene::Back, BodyPartsScene::Front,
                                BodyPartsScene::Windows, BodyPartsScene::Tyres};
// The bus is drawn back to front: back part, tyres, windows, front part (each with its flyer).
constexpr Kind kBusOrder[] = {BodyPartsScene::Back, BodyPartsScene::Tyres,
                              BodyPartsScene::Windows, BodyPartsScene::Front};

// Where the fireworks stand, before their 50-point lift.
constexpr Vec2 kFireworkPoints[BodyPartsScene::kVariants] = {
    {250, 200}, {512, 384}, {752, 200}, {250, 550}, {752, 550}};

std::string indexed(const char* member, int k) {
    return std::string(member) + "[" + std::to_string(k) + "]";
}

}  // namespace

bool BodyPartsScene::init() {
    if (!GameLayer::init()) return false;
    setName("BodyPartsScene");
    if (AdmobHelper::isAdShowing) AdmobHelper::showAd();

    touchActive = true;
    for (int k = 0; k < kVariants; ++k) {
        thumbSlots[k] = designPoint(241, 550 - 92 * k);
        thumbParks[k] = designPoint(-241, 550 - 92 * k);
    }
    // The bottom cell of the thumbnail panel is at 180, two points below the even step.
    thumbSlots[4] = designPoint(241, 180);

    background = addScaledSprite("bodyparts_bg.png", "background", 512, 384);
    star1 = addScaledSprite("star_1.png", "star1", 512, 608);
    star1->runAction(repeatForever(sequence(fadeIn(1), wait(1), fadeOut(1))));
    star2 = addScaledSprite("star_2.png", "star2", 512, 608);
    star2->runAction(repeatForever(sequence(fadeOut(1), wait(1), fadeIn(1))));

    buildHomeButton();
    homeButton->runAction(
        sequence(moveTo(1.5f, designPoint(950, 710)), moveTo(0.1f, designPoint(950, 720))));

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
    thumbPanel = addScaledSprite("body_partgrid_2.png", "thumbPanel", 241, 368);
    thumbPanel->setPositionY(thumbPanel->getPosition().y - 1000);

    buildCategoryMenu();
    buildThumbnails();
    buildFinish();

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
                thumb->setPosition(thumbSlots[k].x, thumbSlots[k].y - 1000);
            else
                thumb->setPosition(designPoint(-348, 0).x, thumbSlots[k].y);
            cat.thumbs[k] = thumb;
        }
    }
}

void BodyPartsScene::buildFinish() {
    const Color4B shade{0, 0, 0, 100};
    doneShade = ColorLayer::createGradient(shade, shade);
    doneShade->setName("doneShade");
    doneShade->setPosition(10000, 10000);
    addChild(doneShade, 0);

    wellDoneNote = Sprite::create("welldone_note.png");
    wellDoneNote->setName("wellDoneNote");
    wellDoneNote->setPosition(designPoint(512, 1200));
    wellDoneNote->setScale(xScale, yScale);
    doneShade->addChild(wellDoneNote, 0);

    okButton = Sprite::create("ok_btn.png");
    okButton->setName("okButton");
    okButton->setPosition(designPoint(512, 1200));
    okButton->setScale(avgScale);
    doneShade->addChild(okButton, 0);
}

// ---- category buttons -------------------------------------------------------------------------

void BodyPartsScene::body_partsMenuAction(Node* sender) {
    int kind = sender->getTag() - kCategoryInfo[0].tag;
    if (kind < 0 || kind >= kKinds) return;
    thumbPanel->setPosition(designPoint(241, 368));
    app::pressAnimation(sender, xScale, yScale);
    app::playEffect("buttondown.wav");
    showCategory(static_cast<Kind>(kind));
}

void BodyPartsScene::showCategory(Kind shown) {
    for (int k = 0; k < kVariants; ++k)
        for (int kind = 0; kind < kKinds; ++kind)
            categories[kind].thumbs[k]->setPosition(kind == shown ? thumbSlots[k] : thumbParks[k]);
}

// ---- fitting a part ---------------------------------------------------------------------------

void BodyPartsScene::tapThumbnail(Category& cat, int k) {
    const CategoryInfo& info = cat.info;
    cat.ready[k] = false;
    cat.tapped[k] = true;
    touchActive = false;
    cat.choice = k;
    cat.pending = false;

    app::pressAnimation(cat.thumbs[k], xScale, yScale);

    // A copy of the chosen part flies from its thumbnail onto the bus, growing to full size.
    cat.flyer->setTexture(numberedFile(info.partFormat, k));
    cat.flyer->runAction(sequence(spawn(scaleTo(0, 0), moveTo(0, thumbSlots[k])), show(),
                                  spawn(scaleTo(0.2f, xScale, yScale),
                                        moveTo(0.4f, cat.part->getPosition())),
                                  hide()));

    // Only a burst made now is moved: the previous one may still be on show.
    if (particleMethod(info.burstFile, 0.6f, 0.4f, {info.burstX, info.burstY}) &&
        info.burstOffset)
        particles->setSourcePosition({200, 200});

    scheduleOnce(info.texture, 0.4f);
    scheduleOnce(&BodyPartsScene::schedularForTouchOn, 0.4f);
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

void BodyPartsScene::schedularForTouchOn(float) { touchActive = true; }

void BodyPartsScene::rearm(Kind kind) {
    for (bool& ready : categories[kind].ready) ready = true;
}

void BodyPartsScene::schedularForBackPart(float) { rearm(Back); }
void BodyPartsScene::schedularForFrontPart(float) { rearm(Front); }
void BodyPartsScene::schedularForWindow(float) { rearm(Windows); }
void BodyPartsScene::schedularForWheels(float) { rearm(Tyres); }

// ---- particle bursts --------------------------------------------------------------------------

bool BodyPartsScene::particleMethod(const char* file, float a, float b, Vec2 point) {
    if (!particleReady) return false;
    particleReady = false;
    particles = addScaledParticles(file, "particles", point.x, point.y, 500);
    particles->setDuration(-1);
    particles->setVisible(false);
    scheduleOnce(&BodyPartsScene::particleVisible, a);
    scheduleOnce(&BodyPartsScene::particleVisibleFlase, a + b);
    scheduleOnce(&BodyPartsScene::stopParticleMethod, a + b);
    return true;
}

void BodyPartsScene::particleVisible(float) { particles->setVisible(true); }

void BodyPartsScene::particleVisibleFlase(float) {
    particles->setVisible(false);
    // Never shown again: stop emitting so that old bursts cost nothing.
    particles->stopSystem();
}

void BodyPartsScene::stopParticleMethod(float) { particleReady = true; }

// ---- touches ----------------------------------------------------------------------------------

void BodyPartsScene::gameTouchBegan(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (hit(homeButton, p)) runCallback(homeButton, &GameLayer::ClickedHome);
    if (hit(tickButton, p)) runCallback(tickButton, &BodyPartsScene::thanksPopUp);
    for (int k = 0; k < kVariants; ++k) {
        for (Kind kind : kThumbOrder) {
            Category& cat = categories[kind];
            if (cat.ready[k] && hit(cat.thumbs[k], p)) tapThumbnail(cat, k);
        }
    }
}

void BodyPartsScene::anyTouchBegan(Touch* touch) {
    // The OK button is tested where it is drawn, inside the moving shade.
    if (hit(okButton, doneShade->convertToNodeSpace(touch->getLocation())))
        runCallback(okButton, &BodyPartsScene::ClickedOk_btn);
}

bool BodyPartsScene::allFitted() const {
    return !backPending && !frontPending && !windowPending && !tyrePending;
}

void BodyPartsScene::onTouchEnded(Touch*, Event*) {
    if (allFitted() && tickArmed) {
        tickArmed = false;
        tickButton->runAction(
            sequence(moveTo(0.5f, designPoint(940, 570)), moveTo(0.2f, designPoint(950, 570))));
    }
    // The re-arm delay counts from the lift of the finger.
    for (int kind = 0; kind < kKinds; ++kind) {
        Category& cat = categories[kind];
        for (int k = 0; k < kVariants; ++k) {
            if (!cat.tapped[k]) continue;
            cat.tapped[k] = false;
            scheduleOnce(cat.info.rearm, cat.info.rearmDelay);
        }
    }
}

// ---- the finish -------------------------------------------------------------------------------

void BodyPartsScene::thanksPopUp(Node*) {
    app::playEffect("click.wav");
    touchActive = false;
    pressEven(tickButton);
    scheduleOnce(&BodyPartsScene::levelCompleteParticlesMethod, 0.2f);
    doneShade->runAction(sequence(wait(1.5f), moveTo(0.5f, Vec2{0, 0})));
    wellDoneNote->runAction(sequence(wait(1.5f), moveTo(0.8f, designPoint(512, 374)),
                                     moveTo(0.2f, designPoint(512, 384))));
    okButton->runAction(sequence(wait(1.5f), moveTo(0.8f, designPoint(512, 275)),
                                 moveTo(0.2f, designPoint(512, 285))));
    okButton->runAction(repeatForever(sequence(wait(1.5f), scaleTo(0.2f, 1.1f * avgScale),
                                               scaleTo(0.2f, avgScale), wait(0.5f))));
}

void BodyPartsScene::levelCompleteParticlesMethod(float) {
    app::playEffect("particles_sparkle.mp3");
    for (int k = 0; k < kVariants; ++k) {
        fireworks[k] = addScaledParticles(numberedFile("fw_%d.plist", k).c_str(),
                                          indexed("fireworks", k).c_str(), kFireworkPoints[k].x,
                                          kFireworkPoints[k].y, 500);
        // The lift is in screen points, not scaled.
        fireworks[k]->setPositionY(fireworks[k]->getPosition().y + 50);
    }
    scheduleOnce(&BodyPartsScene::well_done_sound, 1.0f);
}

void BodyPartsScene::well_done_sound(float) { app::playEffect("well_done.mp3"); }

void BodyPartsScene::ClickedOk_btn(Node*) {
    pressEven(okButton);
    app::playEffect("click.wav");
    changeScene(app::Route::Map, 1.0f);
}
