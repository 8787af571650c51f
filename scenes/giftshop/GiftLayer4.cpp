#include "scenes/giftshop/GiftLayer4.h"

#include <string>

#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "scenes/giftshop/HintHand.h"
#include "scenes/giftshop/WrappedGift.h"

using namespace frost;
using app::hit;
using app::indexed;
using app::numberedFile;

namespace {

// The six payment items, coins first: node name, picture before and after the kind is known,
// where each waits above the screen and where the customer holds it out.
struct PaymentInfo {
    const char* name;
    const char* placeholder;
    const char* kindFormat;  // "%d": the kind
    Vec2 parked;
    Vec2 request;
};
constexpr PaymentInfo kPaymentInfo[GiftLayer4::kPayments] = {
    {"customerCoins[0]", "coin_4.png", "coin_%d.png", {580, 1000}, {370, 640}},
    {"customerCoins[1]", "coin_4.png", "coin_%d.png", {615, 1000}, {500, 690}},
    {"customerCoins[2]", "coin_4.png", "coin_%d.png", {640, 1000}, {650, 640}},
    {"customerNotes[0]", "note_4.png", "note_%d.png", {670, 1000}, {400, 680}},
    {"customerNotes[1]", "note_4.png", "note_%d.png", {710, 1000}, {500, 640}},
    {"customerNotes[2]", "note_4.png", "note_%d.png", {710, 1000}, {630, 680}},
};
// Notes are added before coins, so coins lie on top of them.
constexpr int kAddOrder[GiftLayer4::kPayments] = {3, 4, 5, 0, 1, 2};

// The drawer's own coins, five in each cup.
constexpr Vec2 kDrawerCoinPoints[GiftLayer4::kKinds][GiftLayer4::kDrawerCoins] = {
    {{260, 500}, {350, 500}, {300, 480}, {250, 460}, {350, 460}},
    {{450, 510}, {550, 510}, {500, 490}, {450, 465}, {560, 465}},
    {{650, 510}, {750, 510}, {700, 490}, {650, 460}, {750, 460}},
};
constexpr Vec2 kNoteSlotPoints[GiftLayer4::kKinds] = {{270, 330}, {500, 330}, {720, 330}};
const char* const kNoteSlotImages[GiftLayer4::kKinds] = {"notes_50.png", "notes_100.png",
                                                         "notes_500.png"};
constexpr Vec2 kCoinSlotPoints[GiftLayer4::kKinds] = {{300, 500}, {500, 500}, {700, 500}};

// The hint hand's two ends: the money, the drawer.
constexpr Vec2 kHandFrom{372, 670};
constexpr Vec2 kHandTo{164, 435};

// Far away in raw layer units: where money goes when the drawer shuts.
constexpr Vec2 kGone{100000, 100000};

}  // namespace

app::FinishSettings GiftLayer4::thanks() {
    app::FinishSettings s;
    s.shadeName = "thanksShade";
    s.noteName = "thanksBoard";
    s.noteImage = "thankboard.png";
    return s;
}

bool GiftLayer4::init() {
    if (!GameLayer::init()) return false;
    setName("GiftLayer4");
    app::prepareEffects({{"bell_drawer.wav", 5.0f}, "coin_collect.wav", {"dust_clean.mp3", 0.3f}, "particles_sparkle.mp3",
                         "well_done.mp3"});
    touchActive = true;

    background = addScaledSprite("bg4.png", "background", 512, 384);

    buildHomeButton();
    homeButton->setScale(xScale, yScale);
    app::slideInHome(*this);

    cashDrawer = addScaledSprite("drawer_1.png", "cashDrawer", 512, 384);
    drawerKey = addScaledSprite("key.png", "drawerKey", 500, 215);

    // The customer's gift waits off the left edge until the drawer shuts.
    const WrappedGift wrapped =
        WrappedGift::build(this, designPoint(-180, 215), 0.8f * xScale, 0.8f * yScale);
    wrappedGift = wrapped.gift;
    giftCard = wrapped.card;
    giftRibbon = wrapped.ribbon;
    giftDecor = wrapped.decor;

    for (int k = 0; k < kKinds; ++k) {
        const std::string image = numberedFile("coin_%d.png", k + 1);
        for (int j = 0; j < kDrawerCoins; ++j) {
            Sprite* coin = addScaledSprite(image.c_str(),
                                           indexed(indexed("drawerCoins", k), j).c_str(),
                                           kDrawerCoinPoints[k][j].x, kDrawerCoinPoints[k][j].y);
            coin->setScale(avgScale);
            drawerCoins[k][j] = coin;
        }
    }
    for (int k = 0; k < kKinds; ++k)
        noteSlots[k] = addScaledSprite(kNoteSlotImages[k], indexed("noteSlots", k).c_str(),
                                       kNoteSlotPoints[k].x, kNoteSlotPoints[k].y);
    for (int item : kAddOrder) {
        const PaymentInfo& info = kPaymentInfo[item];
        Sprite* money = addScaledSprite(info.placeholder, info.name, info.parked.x, info.parked.y);
        if (isCoin(item)) money->setScale(avgScale);
        payments[item].sprite = money;
        payments[item].drag.attach(money, designPoint(info.request));
    }
    for (int k = 0; k < kKinds; ++k) {
        coinSlots[k] = addScaledSprite(numberedFile("coin_hidden_%d.png", k + 1).c_str(),
                                       indexed("coinSlots", k).c_str(), kCoinSlotPoints[k].x,
                                       kCoinSlotPoints[k].y);
        coinSlots[k]->setScale(avgScale);
    }
    handHint = addScaledSprite("hand_garbage.png", "handHint", kHandFrom.x, kHandFrom.y, 2);
    handHint->setVisible(false);

    if (!payments[0].drag.held()) scheduleOnce(&GiftLayer4::showHand, 2.5f);

    // The thank-you board waits, with its shade, far off screen.
    finish.build();

    buildExitPopup();
    registerListeners();
    scheduleOnce(&GiftLayer4::randCoin, 1.0f);
    return true;
}

void GiftLayer4::randCoin(float) {
    for (int item = 0; item < kPayments; ++item) {
        Payment& pay = payments[item];
        const PaymentInfo& info = kPaymentInfo[item];
        pay.kind = static_cast<int>(random32() % kKinds) + 1;
        // The sprite keeps its placeholder's frame: every coin (and note) picture shares one.
        pay.sprite->setTexture(numberedFile(info.kindFormat, pay.kind));
        pay.sprite->runAction(moveTo(0.5f, pay.drag.home()));
    }
}

void GiftLayer4::showHand(float) {
    giftshop::showTheWay(*this, handHint, kHandFrom, kHandTo, 1.2f);
}

// ---- sorting the money ------------------------------------------------------------------------

bool GiftLayer4::allPaid() const {
    for (const Payment& pay : payments)
        if (!pay.paid) return false;
    return true;
}

Sprite* GiftLayer4::compartmentFor(int item) const {
    const int k = payments[item].kind - 1;
    if (k < 0 || k >= kKinds) return nullptr;
    return isCoin(item) ? coinSlots[k] : noteSlots[k];
}

int GiftLayer4::topmostPaymentAt(Vec2 p) const {
    // Children come in drawing order, so the last hit is the one on top.
    int top = -1;
    for (Node* child : getChildren())
        for (int item = 0; item < kPayments; ++item)
            if (child == payments[item].sprite && hit(child, p)) top = item;
    return top;
}

void GiftLayer4::gameTouchBegan(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    homeButtonHitTest(p);
    // Money lies in piles: only the coin or note on top comes up with the finger.
    const int item = topmostPaymentAt(p);
    if (item >= 0)
        runCallback(payments[item].sprite, &GiftLayer4::ClickedMoney);
    else if (hit(drawerKey, p))
        runCallback(drawerKey, &GiftLayer4::ClickedClose_btn);
}

void GiftLayer4::anyTouchBegan(Touch* touch) {
    // OK answers whatever touchActive says.
    if (finish.okTouched(touch->getLocation()))
        runCallback(finish.okButton, &GiftLayer4::ClickedOk_btn);
}

void GiftLayer4::ClickedMoney(Node* sender) {
    for (int item = 0; item < kPayments; ++item) {
        Payment& pay = payments[item];
        if (pay.sprite != sender) {
            pay.drag.release();
            continue;
        }
        pay.drag.grab();
        if (!isCoin(item)) app::playEffect("dust_clean.mp3", true, 0.3f);
    }
    handHint->setVisible(false);
    handHint->stopAllActions();
    unschedule(&GiftLayer4::showHand);
}

void GiftLayer4::onTouchMoved(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    for (Payment& pay : payments) pay.drag.follow(p);
}

void GiftLayer4::onTouchEnded(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int item = 0; item < kPayments; ++item) {
        Payment& pay = payments[item];
        if (!pay.drag.held()) continue;
        // Only the compartment of its kind counts, whatever else it overlaps.
        const bool right = pay.drag.over(compartmentFor(item));
        pay.drag.release();
        if (!isCoin(item)) Audio::instance().stopAllEffects();
        if (right) {
            // A coin settles a little (10 design points) down and to the right of the finger.
            pay.sprite->setPosition(isCoin(item) ? p + designOffset(10, -10) : p);
            pay.paid = true;
            if (isCoin(item)) app::playEffect("coin_collect.wav");
        } else {
            pay.drag.goHome();  // straight back to the customer
            pay.paid = false;
        }
    }
    if (allPaid()) pulseKey();
}

void GiftLayer4::pulseKey() {
    // Asked for at every touch end while all six stay paid: started once, it goes on until the
    // key tap stops it.
    const float up = 1.1f;
    app::runForeverOnce(drawerKey, keyPulse, repeatForever(sequence(
        scaleTo(0.2f, up * xScale, up * yScale), scaleTo(0.5f, xScale, yScale),
        scaleTo(0.2f, up * xScale, up * yScale), scaleTo(0.5f, xScale, yScale),
        scaleTo(0.2f, up * xScale, up * yScale), wait(0.01f))));
}

// ---- the finish -------------------------------------------------------------------------------

void GiftLayer4::ClickedClose_btn(Node*) {
    if (!allPaid()) return;
    drawer_animation();
    scheduleOnce(&GiftLayer4::hideMoney, 0.15f);
    drawerKey->runAction(moveTo(0.3f, designPoint(500, 500)));
    // One turn of the key: a second tap and later touch ends find the money no longer all paid.
    payments[0].paid = false;
    scheduleOnce(&GiftLayer4::stopAction, 0.5f);
}

void GiftLayer4::drawer_animation() {
    app::playEffect("bell_drawer.wav", false, 5.0f);
    cashDrawer->runAction(
        animate(Animation::create(app::numberedFiles("drawer_%d.png", 1, 3), 0.1f)));
    scheduleOnce(&GiftLayer4::showGift, 1.0f);
}

void GiftLayer4::hideMoney(float) {
    for (Payment& pay : payments) pay.sprite->setPosition(kGone);
    for (auto& cup : drawerCoins)
        for (Sprite* coin : cup) coin->setPosition(kGone);
    for (Sprite* stack : noteSlots) stack->setPosition(kGone);
}

void GiftLayer4::stopAction(float) { drawerKey->stopAllActions(); }

void GiftLayer4::showGift(float) {
    Audio::instance().stopAllEffects();
    // From off the left edge across the counter and out at the right, with the customer.
    wrappedGift->runAction(moveTo(1.2f, designPoint(1200, 215)));
    scheduleOnce(&GiftLayer4::levelCompleteParticlesMethod, 0.5f);
    scheduleOnce(&GiftLayer4::thanksPopUp, 2.5f);
}

void GiftLayer4::levelCompleteParticlesMethod(float) {
    app::playEffect("particles_sparkle.mp3");
    finish.fireworks();
}

void GiftLayer4::thanksPopUp(float) {
    app::playEffect("well_done.mp3");
    touchActive = false;
    finish.comeDown({});
    finish.pulseOk({});
}

void GiftLayer4::ClickedOk_btn(Node*) {
    changeScene(app::Route::Map, 1.0f);
    app::playEffect("click.wav");
}
