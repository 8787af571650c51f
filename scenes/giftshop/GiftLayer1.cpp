#include "scenes/giftshop/GiftLayer1.h"

#include <string>

#include "app/Globals.h"
#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "app/host/AdmobHelper.h"
#include "scenes/giftshop/Girl.h"

using namespace frost;
using app::hit;
using app::indexed;
using app::numberedFile;

namespace {

// Where gift k stands on the shelves (design points): kShelf[k - 1].
constexpr Vec2 kShelf[GiftLayer1::kGifts] = {
    {350, 700}, {475, 700}, {600, 700}, {351, 599}, {430, 590}, {520, 590}, {620, 590},
    {365, 470}, {475, 470}, {600, 470}, {360, 358}, {490, 351}, {610, 357}, {962, 406},
    {410, 235}, {530, 235}, {820, 710}, {630, 235}, {830, 580}, {930, 575}, {757, 465},
    {828, 113}, {853, 423}, {790, 310}, {870, 280}, {940, 220}, {750, 190}};

// The girl walks in with six little hops (half a design point high), growing as she comes
// nearer: factors of her screen scale.
constexpr Vec2 kWalkPoints[] = {{130, 370}, {140, 360}, {170, 365}, {190, 355}, {210, 360}, {230, 350}};
constexpr Vec2 kWalkScales[] = {{1.02f, 1.02f}, {1.04f, 1.02f}, {1.06f, 1.06f},
                                {1.08f, 1.08f}, {1.1f, 1.1f},   {1.12f, 1.12f}};
constexpr float kHopHeight = 0.5f;

// Her eyes and lips, in her own picture's points.
constexpr Vec2 kEyes{92, 379};
constexpr Vec2 kLips{90, 337};

}  // namespace

bool GiftLayer1::init() {
    if (!GameLayer::init()) return false;
    setName("GiftLayer1");
    app::prepareEffects({"door_click.wav", "door_open.wav", "steps.wav", "thinking_bubble.mp3", {"dust_clean.mp3", 0.3f},
                         "tich.wav"});
    touchActive = true;
    giftChosen = false;
    if (AdmobHelper::isAdShowing) AdmobHelper::showAd();

    addScaledSprite("bg.png", "background", 512, 384);

    buildHomeButton();
    app::slideInHome(*this);

    // The girl waits behind the closed door; the one who walks in is a second copy. Both are
    // scaled like the shop around them: at their own size they would stand apart from the
    // counter and the door on any other screen.
    girlAtDoor = addScaledSprite("girl1.png", "girlAtDoor", 110, 360);
    doorEyeOpen = giftshop::addFacePart(girlAtDoor, "eye_open1.png", "doorEyeOpen", kEyes, true);
    doorLipOpen = giftshop::addFacePart(girlAtDoor, "lip_open1.png", "doorLipOpen", kLips, true);

    door = addScaledSprite("door.png", "door", 115, 384);
    doorDecoration = addScaledSprite("door_decoration.png", "doorDecoration", 115, 725);

    girlWalking = addScaledSprite("girl1.png", "girlWalking", 110, 360);
    girlWalking->setVisible(false);
    eyeOpen = giftshop::addFacePart(girlWalking, "eye_open1.png", "eyeOpen", kEyes, true);
    eyeClosed = giftshop::addFacePart(girlWalking, "eye_close1.png", "eyeClosed", kEyes, false);
    lipOpen = giftshop::addFacePart(girlWalking, "lip_open1.png", "lipOpen", kLips, true);
    lipClosed = giftshop::addFacePart(girlWalking, "lip_close1.png", "lipClosed", kLips, false);
    schedule(&GiftLayer1::eyeVisible, 4.0f, Node::kRepeatForever, 4.0f);

    // The door button lives in a menu: it takes its own touches, before the scene's listener.
    doorButton = MenuItemImage::create("hand_door.png", "hand_door.png",
                                       [this](Node* sender) { ClickedDoor(sender); });
    doorButton->setName("doorButton");
    doorButton->setPosition(designPoint(145, 420));
    doorButton->setScale(xScale, yScale);
    doorMenu = Menu::create({doorButton});
    doorMenu->setName("doorMenu");
    doorMenu->setPosition(0, 0);
    addChild(doorMenu, 0);
    doorButton->runAction(hintAnimation());

    table = addScaledSprite("table.png", "table", 190, 140);
    for (int k = 1; k <= kGifts; ++k)
        gifts[k] = addScaledSprite(numberedFile("gift_%d.png", k).c_str(), indexed("gifts", k).c_str(),
                                   kShelf[k - 1].x, kShelf[k - 1].y);

    thinkBubble = addScaledSprite("think.png", "thinkBubble", 100, 640);
    thinkBubble->setVisible(false);
    wishedGift = addScaledSprite("gift_hidden.png", "wishedGift", 100, 660);

    handHint = addScaledSprite("hand_gift.png", "handHint", 0, 0, 2);
    handHint->setPosition(10000, 10000);
    handHint->setOpacity(255);
    handHint->runAction(hintAnimation());

    buildExitPopup();
    registerListeners();
    return true;
}

// Three pulses and a blink; each repetition after the first starts already enlarged.
std::unique_ptr<Action> GiftLayer1::hintAnimation() const {
    const float bx = 1.1f * xScale, by = 1.1f * yScale;
    return repeatForever(sequence(scaleTo(0.2f, bx, by), scaleTo(0.5f, xScale, yScale),
                                  scaleTo(0.2f, bx, by), scaleTo(0.5f, xScale, yScale),
                                  scaleTo(0.2f, bx, by), blink(2.0f, 1), wait(0.01f)));
}

Sprite* GiftLayer1::wished() const { return gifts[r]; }

// ---- the girl ---------------------------------------------------------------------------------

void GiftLayer1::eyeVisible(float) {
    giftshop::shutEyes(true, eyeOpen, lipOpen, eyeClosed, lipClosed);
    scheduleOnce(&GiftLayer1::eyeInVisible, 0.5f);
}

void GiftLayer1::eyeInVisible(float) {
    giftshop::shutEyes(false, eyeOpen, lipOpen, eyeClosed, lipClosed);
}

void GiftLayer1::ClickedDoor(Node*) {
    app::playEffect("door_click.wav", true);
    doorMenu->setVisible(false);  // for good: a hidden menu takes no taps
    door_animation();
    schedule(&GiftLayer1::girl_animation, 0.5f, 1, 1.0f);
}

void GiftLayer1::door_animation() {
    doorFrames = Animation::create(app::numberedFiles("door_%d.png", 1, 10), 0.1f);
    doorAnimate = door->runAction(animate(doorFrames));
    app::playEffect("door_open.wav");
}

void GiftLayer1::girl_animation(float) {
    girlAtDoor->setVisible(false);
    girlWalking->setVisible(true);
    std::vector<ActionPtr> hops, growth;
    for (Vec2 p : kWalkPoints)
        hops.push_back(jumpTo(0.2f, designPoint(p.x, p.y), kHopHeight * yScale, 1));
    for (Vec2 s : kWalkScales) growth.push_back(scaleTo(0.2f, s.x * xScale, s.y * yScale));
    girlWalking->runAction(spawn(sequence(std::move(hops)), sequence(std::move(growth))));
    app::playEffect("steps.wav", true);
    // The second run finds both pending and leaves them as they are.
    scheduleOnce(&GiftLayer1::stopScheduler, 2.0f);
    scheduleOnce(&GiftLayer1::thinking, 3.0f);
}

void GiftLayer1::stopScheduler(float) { Audio::instance().stopAllEffects(); }

// ---- the wish ---------------------------------------------------------------------------------

void GiftLayer1::thinking(float) {
    thinkBubble->setVisible(true);
    scheduleOnce(&GiftLayer1::randGift, 1.5f);
    schedule(&GiftLayer1::showHand, 3.0f, Node::kRepeatForever, 2.5f);
}

void GiftLayer1::randGift(float) {
    r = static_cast<int>(random32() % kGifts) + 1;
    wishedGift->setTexture(numberedFile("gift_%d.png", r));
    giftDrag.attach(wished(), wished()->getPosition());
    giftChosen = true;
    app::playEffect("thinking_bubble.mp3");
}

void GiftLayer1::showHand(float) {
    app::playEffect("thinking_bubble.mp3");
    // A new sparkle each time; each one leaves the scene once it has played out.
    ParticleSystem* sparkles = ParticleSystem::create("hint_particles.plist");
    sparkles->setName("hintParticles");
    sparkles->setAutoRemoveOnFinish(true);
    sparkles->setPosition(giftDrag.home());
    // The sparkles' size and spread follow the screen, as the gift they point out does.
    sparkles->setScale(xScale, yScale);
    addChild(sparkles, 1);
    handHint->setVisible(true);
    handHint->setPosition(designPoint(220, 220));
}

// ---- the drag ---------------------------------------------------------------------------------

void GiftLayer1::gameTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    homeButtonHitTest(p);
    // Only the wished gift reacts, and only once it has been wished for.
    if (giftChosen && hit(wished(), p)) runCallback(wished(), &GiftLayer1::ClickedGift);
}

// The door's hint blinks its button out of sight for a second of every round, and a hidden menu
// item takes no taps: a child tapping the door just then would get nothing. The scene catches
// that tap itself (pressed and lifted on the button, as the menu asks); a touch the menu took
// never reaches the scene, so a tap cannot open the door twice.
void GiftLayer1::anyTouchBegan(Touch* touch) {
    doorTouchedHidden = doorMenu->isVisible() && !doorButton->isVisible() &&
                        onDoorButton(touch->getLocation());
}

bool GiftLayer1::onDoorButton(Vec2 screenPoint) const {
    const Vec2 p = doorButton->convertToNodeSpace(screenPoint);
    const Size s = doorButton->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void GiftLayer1::ClickedGift(Node*) {
    giftDrag.grab();
    Audio::instance().stopAllEffects();
    app::playEffect("dust_clean.mp3", true, 0.3f);
}

void GiftLayer1::onTouchMoved(Touch* touch, Event*) {
    const Vec2 g = girlWalking->convertToNodeSpace(touch->getLocation());
    log("OnTouchMove x = %f, y = %f", g.x, g.y);
    // Not gated by touchActive: a gift in drag mode follows any finger, popup or not.
    if (!giftDrag.held()) return;
    unschedule(&GiftLayer1::showHand);
    handHint->setOpacity(0);
    thinkBubble->setVisible(false);
    wishedGift->setVisible(false);
    giftDrag.follow(touch->getLocation());
    reorderChild(wished(), 100);
}

void GiftLayer1::onTouchEnded(Touch* touch, Event*) {
    if (doorTouchedHidden) {
        doorTouchedHidden = false;
        if (doorMenu->isVisible() && onDoorButton(touch->getLocation())) ClickedDoor(doorButton);
    }
    if (!giftDrag.held()) return;
    Audio::instance().stopAllEffects();
    if (giftDrag.over(table)) {
        giftDrag.release();
        giftChosen = false;
        wished()->setPosition(designPoint(225, 175));
        scheduleOnce(&GiftLayer1::nextLayer, 1.0f);
        app::playEffect("tich.wav");
    } else {
        // Missed: back to its shelf, still in drag mode; the next move anywhere picks it up.
        giftDrag.goHome();
    }
}

void GiftLayer1::nextLayer(float) { changeScene(app::Route::GiftWrapping, 0.5f); }
