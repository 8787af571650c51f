/*
 * Asks a sum on an overlay and runs the caller's action only after the right answer. open stores
 * the action in a new gate and shows it; init draws the numbers, lays out the pictures and binds
 * the listeners. A touch goes through onTouchBegan to choose or straight to close, and a key goes
 * to close. The layer's name ties these together: current finds the open gate by it, open uses
 * that to refuse a second gate, and close uses it to act once.
 */
#include "app/GrownUpGate.h"

#include <string>

#include "app/Screen.h"
#include "app/Sound.h"

namespace app {

namespace {

using frost::Vec2;

constexpr const char* kLayerName = "GrownUpGate";
// Design points; the pictures (tools/art/gate.py) are drawn for them.
constexpr float kQuestionY = 430;
constexpr float kAnswerY = 262;
// Steps of 195 on either side of the centre, 512.
constexpr float kAnswerX[3] = {317, 512, 707};
constexpr float kDigitStep = 52;   // between the digits of one number
constexpr float kGlyphStep = 80;   // between a number and a sign
constexpr float kGlyphH = 84;      // the height of a digit picture
constexpr float kAnswerDigitScale = 0.85f;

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

bool contains(const frost::Node* node, Vec2 p) {
    return node && node->getBoundingBox().containsPoint(p);
}

}  // namespace

void GrownUpGate::open(std::function<void()> onRightAnswer) {
    // A call while a gate is open is dropped together with its action; the open gate keeps its
    // own.
    if (current()) return;
    auto* gate = frost::makeAutoreleased<GrownUpGate>();
    if (!gate) return;
    gate->onRightAnswer_ = std::move(onRightAnswer);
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

bool GrownUpGate::init() {
    if (!Layer::init()) return false;
    setName(kLayerName);
    const Screen screen = Screen::current();
    const float sx = screen.xScale(), sy = screen.yScale();
    // Takes design points and multiplies the screen's scale by the node's own factor. Nodes join
    // the layer in call order, so the shade and the card come before what lies on them.
    auto place = [&](frost::Node* node, const char* name, float X, float Y, float scale = 1) {
        node->setName(name);
        node->setPosition(screen.point(X, Y));
        node->setScale(sx * scale, sy * scale);
        addChild(node);
    };

    // The question: two two-digit numbers; two wrong answers near the sum, above or below it,
    // so that neither the middle place nor the middle value gives the right one away.
    first = between(12, 49);
    second = between(12, 49);
    // The sum lies between 24 and 98. Offsets of 1 to 10 either way keep the wrong answers between
    // 14 and 108, so none is negative.
    const int sum = first + second;
    int offsets[2];
    offsets[0] = between(1, 10) * (frost::random32() % 2 ? 1 : -1);
    // Drawn again until the offsets differ. Neither is 0, so the three answers are distinct and
    // exactly one slot matches the sum, which choose relies on because it compares values.
    do {
        offsets[1] = between(1, 10) * (frost::random32() % 2 ? 1 : -1);
    } while (offsets[1] == offsets[0]);
    const int right = between(0, 2);
    // wrong moves on only in the slots that are not right, so each offset is used once. With sum
    // 35, offsets -3 and 4 and right at 1, the answers are 32, 35 and 39.
    for (int slot = 0, wrong = 0; slot < 3; ++slot)
        answers[slot] = slot == right ? sum : sum + offsets[wrong++];

    const frost::Color4B shade{0, 0, 0, 150};
    gateShade = frost::ColorLayer::createGradient(shade, shade);
    gateShade->setName("gateShade");
    addChild(gateShade);

    gateCard = frost::Sprite::create("gate_card.png");
    place(gateCard, "gateCard", 512, 384);
    gateAsk = frost::Sprite::create("gate_ask.png");
    place(gateAsk, "gateAsk", 512, 552);

    // "first + second = ?" centred on the card's question strip.
    const float numberW = 2 * kDigitStep;
    const float rowW = numberW + kGlyphStep + numberW + kGlyphStep + kGlyphStep;
    // The row is 448 wide and starts at 288. The centres then fall at 340, 432, 524, 616 and 696,
    // and the last sign's space ends at 736.
    float x = 512 - rowW / 2;
    gateFirst = makeNumber(first, "gateFirst");
    place(gateFirst, "gateFirst", x + numberW / 2, kQuestionY);
    x += numberW + kGlyphStep / 2;
    gatePlus = frost::Sprite::create("gate_plus.png");
    place(gatePlus, "gatePlus", x, kQuestionY);
    x += kGlyphStep / 2;
    gateSecond = makeNumber(second, "gateSecond");
    place(gateSecond, "gateSecond", x + numberW / 2, kQuestionY);
    x += numberW + kGlyphStep / 2;
    gateEquals = frost::Sprite::create("gate_equals.png");
    place(gateEquals, "gateEquals", x, kQuestionY);
    gateQuery = frost::Sprite::create("gate_query.png");
    place(gateQuery, "gateQuery", x + kGlyphStep, kQuestionY);

    static const char* const kAnswerNames[3] = {"gateAnswers[0]", "gateAnswers[1]", "gateAnswers[2]"};
    static const char* const kNumberNames[3] = {"gateAnswerNumbers[0]", "gateAnswerNumbers[1]",
                                                "gateAnswerNumbers[2]"};
    for (int slot = 0; slot < 3; ++slot) {
        gateAnswers[slot] = frost::Sprite::create("gate_answer.png");
        place(gateAnswers[slot], kAnswerNames[slot], kAnswerX[slot], kAnswerY);
        // The number sits in the button's own picture coordinates, a little above the rim.
        frost::Node* number = makeNumber(answers[slot], kNumberNames[slot]);
        const frost::Size button = gateAnswers[slot]->getContentSize();
        number->setPosition(button.width / 2, button.height / 2 + 3);
        number->setScale(kAnswerDigitScale);
        // As a child of the button the number also takes on the button's screen scale, so its own
        // scale holds just the digit factor.
        gateAnswers[slot]->addChild(number);
    }

    gateClose = frost::Sprite::create("gate_close.png");
    place(gateClose, "gateClose", 820, 596);

    auto& events = frost::Director::instance().eventDispatcher();
    auto touch = std::make_unique<frost::EventListenerTouch>();
    touch->swallowTouches = true;
    touch->onTouchBegan = [this](frost::Touch* t, frost::Event*) { return onTouchBegan(t); };
    events.addTouchListener(std::move(touch), this);
    auto keys = std::make_unique<frost::EventListenerKeyboard>();
    keys->onKeyReleased = [this](frost::KeyCode, frost::Event*) { close("closed"); };
    events.addKeyListener(std::move(keys), this);

    frost::log("grown-up gate: %d + %d, answers %d %d %d", first, second, answers[0], answers[1],
               answers[2]);
    return true;
}

// The gate answers on touch began, at once: everything else is held still while it is open.
bool GrownUpGate::onTouchBegan(frost::Touch* touch) {
    const Vec2 p = touch->getLocation();
    if (contains(gateClose, p)) {
        playEffect("click.wav");
        close("closed");
        return true;
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (contains(gateAnswers[slot], p)) {
            choose(slot);
            // choose closes the gate, so no further slot is looked at.
            break;
        }
    }
    return true;
}

void GrownUpGate::choose(int slot) {
    playEffect("click.wav");
    if (answers[slot] != first + second) {
        close("wrong answer");
        return;
    }
    // Taken out first because close clears the member. The local copy also lets the action run
    // after the overlay has closed without using the gate again.
    std::function<void()> then = std::move(onRightAnswer_);
    close("right answer");
    if (then) then();
}

void GrownUpGate::close(const char* why) {
    // A gate that is no longer the open one does nothing here, so a repeated close cannot take
    // down another overlay.
    if (current() != this) return;
    onRightAnswer_ = nullptr;
    frost::log("grown-up gate: %s", why);
    frost::Director::instance().closeOverlay();
}

}  // namespace app
