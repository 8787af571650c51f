#include "app/GrownUpGate.h"

#include <algorithm>
#include <string>

#include "app/GameLayer.h"
#include "app/Screen.h"
#include "app/Sound.h"

namespace app {

namespace {

using frost::Vec2;

constexpr const char* kLayerName = "GrownUpGate";

// Design points; the pictures (tools/art/gate.py) are drawn for them. Every picture is stretched
// with the screen, each axis by itself, except the round close button, which is scaled evenly.
constexpr float kAskY = 622;
constexpr float kQuestionY = 512;
constexpr float kDigitStep = 52;  // between the digits of one number
constexpr float kGlyphStep = 74;  // between a number and a sign
constexpr float kGlyphH = 84;     // the height of a digit picture
constexpr float kSlotW = 80;      // an answer slot, and the gap between the two
constexpr float kSlotGap = 10;
constexpr float kClearGap = 26;   // between the second slot and the clear key
constexpr float kClearW = 104;
// The pad: 1 to 5 above, 6 to 9 and 0 below.
constexpr float kPadX[5] = {240, 376, 512, 648, 784};
constexpr float kPadY[2] = {358, 220};
constexpr Vec2 kClose{884, 652};
constexpr Vec2 kLink{512, 289};  // where the pad was

// The wait after a wrong answer: a timer of the director's, so it runs on the game's clock and
// ends with everything else when the director is reset.
const char g_waitTarget = 0;
constexpr const char* kWaitKey = "wrongAnswerWait";

// Both ends are included and lo must not exceed hi. For (12, 49) the remainder of 38 is 0 to 37,
// which gives 12 to 49.
int between(int lo, int hi) {
    return lo + static_cast<int>(frost::random32() % static_cast<uint32_t>(hi - lo + 1));
}

// A number of digit pictures, centred on its position; each digit is named "digit".
frost::Node* makeNumber(int value, const char* name) {
    // The value must not be negative, since a minus sign would ask for a digit picture of its own.
    // Two digits make a node 104 wide with pictures at 26 and 78; a third widens it to 156.
    const std::string digits = std::to_string(value);
    auto* number = frost::Node::create();
    number->setName(name);
    number->setContentSize({kDigitStep * static_cast<float>(digits.size()), kGlyphH});
    for (std::size_t i = 0; i < digits.size(); ++i) {
        auto* digit = frost::Sprite::create(std::string("gate_digit_") + digits[i] + ".png");
        digit->setName("digit");
        digit->setPosition(kDigitStep * (static_cast<float>(i) + 0.5f), kGlyphH / 2);
        number->addChild(digit);
    }
    return number;
}

}  // namespace

GrownUpGate::Question GrownUpGate::drawQuestion() {
    const int sum = between(10, 99);
    const int lo = sum >= 24 ? 12 : sum >= 20 ? 10 : 2;
    Question q;
    q.first = between(lo, sum - lo);
    q.second = sum - q.first;
    return q;
}

bool GrownUpGate::waiting() {
    return frost::Director::instance().scheduler().isScheduled(&g_waitTarget, kWaitKey);
}

void GrownUpGate::open(Door door) {
    if (current() || waiting()) return;
    auto* gate = frost::makeAutoreleased<GrownUpGate>();
    if (!gate) return;
    gate->door_ = std::move(door);
    auto* overlay = frost::Scene::create();
    overlay->setName("overlay");
    overlay->addChild(gate);
    frost::Director::instance().openOverlay(overlay);
}

GrownUpGate* GrownUpGate::current() {
    frost::Scene* overlay = frost::Director::instance().getOverlay();
    // The cast gives nullptr if the overlay's child of that name is some other type.
    return overlay ? dynamic_cast<GrownUpGate*>(overlay->getChildByName(kLayerName)) : nullptr;
}

void GrownUpGate::linkFollowed() {
    GrownUpGate* gate = current();
    if (gate && gate->offeringLink) gate->close("store link followed");
}

GrownUpGate::~GrownUpGate() { hideLink(); }

bool GrownUpGate::init() {
    if (!Layer::init()) return false;
    setName(kLayerName);
    const Screen screen = Screen::current();
    const float sx = screen.xScale(), sy = screen.yScale();
    auto place = [&](frost::Node* node, const std::string& name, float X, float Y) {
        node->setName(name);
        node->setPosition(screen.point(X, Y));
        node->setScale(sx, sy);
        addChild(node);
    };
    auto sprite = [&](const std::string& file, const std::string& name, float X, float Y) {
        frost::Sprite* s = frost::Sprite::create(file);
        place(s, name, X, Y);
        return s;
    };

    const Question q = drawQuestion();
    first = q.first;
    second = q.second;

    const frost::Color4B shade{0, 0, 0, 150};
    gateShade = frost::ColorLayer::createGradient(shade, shade);
    gateShade->setName("gateShade");
    addChild(gateShade);

    gateCard = sprite("gate_card.png", "gateCard", 512, 384);
    gateAsk = sprite("gate_ask.png", "gateAsk", 512, kAskY);

    // "first + second = [ ][ ]" and the clear key, centred on the card's question strip.
    const float numberW = 2 * kDigitStep;
    const float rowW = 2 * (numberW + kGlyphStep) + 2 * kSlotW + kSlotGap + kClearGap + kClearW;
    float x = 512 - rowW / 2;
    gateFirst = makeNumber(first, "gateFirst");
    place(gateFirst, "gateFirst", x + numberW / 2, kQuestionY);
    x += numberW;
    gatePlus = sprite("gate_plus.png", "gatePlus", x + kGlyphStep / 2, kQuestionY);
    x += kGlyphStep;
    gateSecond = makeNumber(second, "gateSecond");
    place(gateSecond, "gateSecond", x + numberW / 2, kQuestionY);
    x += numberW;
    gateEquals = sprite("gate_equals.png", "gateEquals", x + kGlyphStep / 2, kQuestionY);
    x += kGlyphStep;
    for (int k = 0; k < 2; ++k) {
        gateSlots[k] = sprite("gate_slot.png", indexed("gateSlots", k), x + kSlotW / 2, kQuestionY);
        x += kSlotW + kSlotGap;
    }
    x += kClearGap - kSlotGap;
    gateClear = sprite("gate_clear.png", "gateClear", x + kClearW / 2, kQuestionY);

    for (int digit = 0; digit < 10; ++digit) {
        const int at = digit == 0 ? 9 : digit - 1;
        gatePad[digit] = sprite(numberedFile("gate_key_%d.png", digit), indexed("gatePad", digit),
                                kPadX[at % 5], kPadY[at / 5]);
    }

    // Round: the same share of the screen's size on both axes.
    gateClose = sprite("gate_close.png", "gateClose", kClose.x, kClose.y);
    gateClose->setScale(screen.evenScale());

    auto& events = frost::Director::instance().eventDispatcher();
    auto touch = std::make_unique<frost::EventListenerTouch>();
    touch->swallowTouches = true;
    touch->onTouchBegan = [this](frost::Touch* t, frost::Event*) { return onTouchBegan(t); };
    events.addTouchListener(std::move(touch), this);
    auto keys = std::make_unique<frost::EventListenerKeyboard>();
    keys->onKeyReleased = [this](frost::KeyCode, frost::Event*) { close("closed"); };
    events.addKeyListener(std::move(keys), this);

    frost::log("grown-up gate: %d + %d, answer %d", first, second, first + second);
    return true;
}

// The gate answers on touch began, at once: everything below is held still while it is open.
bool GrownUpGate::onTouchBegan(frost::Touch* touch) {
    const Vec2 p = touch->getLocation();
    if (offeringLink) {
        // The link itself is the host's, above the game: a touch that reaches the game is
        // anywhere else, and takes the link away.
        close("closed");
        return true;
    }
    if (hit(gateClose, p)) {
        playEffect("click.wav");
        close("closed");
        return true;
    }
    if (hit(gateClear, p)) {
        clearLast();
        return true;
    }
    for (int digit = 0; digit < 10; ++digit) {
        if (hit(gatePad[digit], p)) {
            press(digit);
            break;
        }
    }
    return true;
}

void GrownUpGate::press(int digit) {
    if (typedCount >= 2) return;
    playEffect("click.wav");
    const Screen screen = Screen::current();
    pressAnimation(gatePad[digit], screen.xScale(), screen.yScale());
    const int k = typedCount++;
    typed[k] = digit;
    // The digit stands in its slot, in the slot's own picture coordinates.
    frost::Sprite* slot = gateSlots[k];
    gateTyped[k] = addChildSprite(slot, numberedFile("gate_digit_%d.png", digit), indexed("gateTyped", k),
                                  {slot->getContentSize().width / 2, slot->getContentSize().height / 2});
    if (typedCount == 2) answer();
}

void GrownUpGate::clearLast() {
    playEffect("click.wav");
    const Screen screen = Screen::current();
    pressAnimation(gateClear, screen.xScale(), screen.yScale());
    if (typedCount == 0) return;
    const int k = --typedCount;
    gateTyped[k]->removeFromParent();
    gateTyped[k] = nullptr;
}

void GrownUpGate::answer() {
    if (typed[0] * 10 + typed[1] != first + second) {
        frost::Director::instance().scheduler().schedule(&g_waitTarget, kWaitKey, [](float) {}, 0, 0,
                                                         kWrongAnswerWait);
        close("wrong answer");
        return;
    }
    frost::log("grown-up gate: right answer");
    Door door = door_;
    door_.open = nullptr;  // one right answer opens the page once
    const bool opened = !door.open || door.open();
    if (opened || !door.showLink) {
        close(nullptr);
        return;
    }
    offerLink();
}

// The store page did not open: the host's link to it, in the card where the pad was, until the
// next touch or for a few seconds.
void GrownUpGate::offerLink() {
    offeringLink = true;
    for (frost::Sprite* key : gatePad) key->setVisible(false);
    gateClear->setVisible(false);
    const Screen screen = Screen::current();
    gateLink = frost::Sprite::create("gate_store.png");
    gateLink->setName("gateLink");
    gateLink->setPosition(screen.point(kLink.x, kLink.y));
    gateLink->setScale(screen.xScale(), screen.yScale());
    addChild(gateLink);
    frost::log("grown-up gate: store link offered");
    door_.showLink(gateLink->getBoundingBox());
    scheduleOnce([this](float) { close("store link timed out"); }, kLinkSeconds, "linkTimedOut");
}

void GrownUpGate::hideLink() {
    if (!offeringLink) return;
    offeringLink = false;
    if (door_.hideLink) door_.hideLink();
}

void GrownUpGate::close(const char* why) {
    if (current() != this) return;
    hideLink();
    door_ = Door();
    if (why) frost::log("grown-up gate: %s", why);
    frost::Director::instance().closeOverlay();
}

}  // namespace app
