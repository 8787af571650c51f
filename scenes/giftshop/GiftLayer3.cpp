#include "scenes/giftshop/GiftLayer3.h"

#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "scenes/giftshop/Girl.h"
#include "scenes/giftshop/HintHand.h"
#include "scenes/giftshop/WrappedGift.h"

using namespace frost;
using app::hit;
using app::numberedFile;

namespace {

// Where the gift waits on the slider, and where the scan puts it (on the scale).
constexpr Vec2 kGiftOnSlider{180, 185};
constexpr Vec2 kGiftOnScale{710, 300};
// The hint hand's two ends: the gift, the scanner.
constexpr Vec2 kHandFrom{340, 158};
constexpr Vec2 kHandTo{445, 257};

}  // namespace

GiftLayer3::~GiftLayer3() {
    // A gift grabbed again after its scan loops the grab sound with nothing left to stop it.
    Audio::instance().stopEffect(grabSound);
}

bool GiftLayer3::init() {
    if (!GameLayer::init()) return false;
    setName("GiftLayer3");
    app::prepareEffects({{"dust_clean.mp3", 0.3f}, "scan_gift.wav"});
    touchActive = true;

    background = addScaledSprite("bg2.png", "background", 512, 384);

    buildHomeButton();
    app::slideInHome(*this);

    customer = addScaledSprite("girl2.png", "customer", -300, 400);
    customer->runAction(sequence(moveTo(1.5f, designPoint(400, 400)), rotateTo(0.5f, -5),
                                 rotateTo(0.5f, 5)));
    struct Face {
        Sprite*& member;
        const char* image;
        const char* name;
        float x, y;
        bool shown;
    };
    const Face face[] = {
        {eyeOpen, "eye_open2.png", "eyeOpen", 122, 505, true},
        {lipOpen, "lip_open2.png", "lipOpen", 122, 454, true},
        {eyeClosed, "eye_close2.png", "eyeClosed", 122, 505, false},
        {lipClosed, "lip_close2.png", "lipClosed", 122, 454, false},
    };
    for (const Face& part : face)
        part.member =
            giftshop::addFacePart(customer, part.image, part.name, {part.x, part.y}, part.shown);
    schedule(&GiftLayer3::eyeVisible, 4.0f, kRepeatForever, 4.0f);

    counterTable = addScaledSprite("table3.png", "counterTable", 512, 170);
    weighingScale = addScaledSprite("weight_machine.png", "weighingScale", 675, 335);
    scanner = addScaledSprite("scan_machine.png", "scanner", 465, 345);
    slider = addScaledSprite("slider.png", "slider", -100, 145);
    slider->runAction(moveTo(1.0f, designPoint(175, 123)));

    // The gift as it was wrapped, riding in on the slider.
    const WrappedGift wrapped =
        WrappedGift::build(this, designPoint(-180, 185), 0.5f * xScale, 0.5f * yScale);
    wrappedGift = wrapped.gift;
    giftCard = wrapped.card;
    giftRibbon = wrapped.ribbon;
    giftDecor = wrapped.decor;
    wrappedGift->runAction(moveTo(1.2f, designPoint(kGiftOnSlider)));
    gift.attach(wrappedGift, designPoint(kGiftOnSlider));

    scanRays = addScaledSprite("scan_rays.png", "scanRays", 370, 305);
    scanRays->setVisible(false);
    handHint = addScaledSprite("hand_door.png", "handHint", kHandFrom.x, kHandFrom.y, 2);
    handHint->setVisible(false);
    payNowSign = addScaledSprite("pay_now.png", "payNowSign", 727, 470);
    payNowSign->setVisible(false);

    if (!gift.held()) scheduleOnce(&GiftLayer3::showHand, 2.5f);
    buildExitPopup();
    registerListeners();
    return true;
}

void GiftLayer3::eyeVisible(float) {
    giftshop::shutEyes(true, eyeOpen, lipOpen, eyeClosed, lipClosed);
    scheduleOnce(&GiftLayer3::eyeInVisible, 0.5f);
}

void GiftLayer3::eyeInVisible(float) {
    giftshop::shutEyes(false, eyeOpen, lipOpen, eyeClosed, lipClosed);
}

void GiftLayer3::showHand(float) {
    giftshop::showTheWay(*this, handHint, kHandFrom, kHandTo, 1.2f);
}

// ---- touches ----------------------------------------------------------------------------------

void GiftLayer3::gameTouchBegan(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    homeButtonHitTest(p);
    if (hit(wrappedGift, p)) runCallback(wrappedGift, &GiftLayer3::ClickedGift);
}

void GiftLayer3::ClickedGift(Node*) {
    gift.grab();
    scanRays->setVisible(true);
    handHint->setVisible(false);
    handHint->stopAllActions();
    Audio::instance().stopEffect(grabSound);
    grabSound = app::playEffect("dust_clean.mp3", true, 0.3f);
    unschedule(&GiftLayer3::showHand);
}

void GiftLayer3::onTouchMoved(Touch* touch, Event*) {
    Vec2 inCustomer = customer->convertToNodeSpace(touch->getLocation());
    frost::log("OnTouchMove x = %f, y = %f", inCustomer.x, inCustomer.y);
    if (!gift.held()) return;
    unschedule(&GiftLayer3::showHand);
    handHint->setPosition(10000, 10000);
    gift.follow(convertToNodeSpace(touch->getLocation()));
    if (!scanFinished && app::overlap(wrappedGift, scanRays)) {
        Audio::instance().stopAllEffects();
        // Already pending while the gift stays in the beam: the count is not restarted.
        schedule(&GiftLayer3::scanAction, 0.5f, 2, 0.5f);
    }
}

void GiftLayer3::onTouchEnded(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (gift.covers(p) && !scanFinished) {
        // Short of the beam: back to the slider. It stays grabbed, so the next drag from
        // anywhere brings it back to the finger.
        app::FlyBack back;
        back.move = 0.5f;
        gift.goHome(back);
        scanCount = 0;
        scanRays->setVisible(false);
    }
}

// ---- the scan ---------------------------------------------------------------------------------

void GiftLayer3::scanAction(float) {
    if (scanCount < 1) {
        // The beam swells and settles with each beep (per axis, so it keeps meeting the
        // scanner on any screen shape).
        scanRays->runAction(sequence(scaleTo(0.2f, 1.1f * xScale, 1.1f * yScale),
                                     scaleTo(0.2f, xScale, yScale)));
        ++scanCount;
        app::playEffect("scan_gift.wav");
    }
    if (scanCount == 1) {
        wrappedGift->runAction(moveTo(0.5f, designPoint(kGiftOnScale)));
        scanCount = 0;
        scanFinished = true;
        gift.release();
        scanRays->setVisible(false);
        // Later steps ask again while it is pending; that keeps the first request.
        scheduleOnce(&GiftLayer3::scanDone, 1.0f);
    }
}

void GiftLayer3::scanDone(float) {
    payNowSign->setVisible(true);
    scanRays->setVisible(false);
    scheduleOnce(&GiftLayer3::nextLayer, 1.5f);
}

void GiftLayer3::nextLayer(float) { changeScene(app::Route::GiftPayment, 1.0f); }
