#pragma once
// The grown-up gate in front of the store page, drawn by the game on every host: a sum whose
// answer is typed on a pad of ten big digit keys (with a clear-last key and a close button), on
// the director's overlay, so the scene below holds still while it is open. Every number is made
// of digit pictures; the engine draws no text.
//
// The answer is one of the 90 two-digit numbers, each as likely, and two typed digits complete
// it: whatever a child presses, a try passes at most one time in 90. After a wrong answer the gate
// stays shut for a few seconds, so trying again and again is slow too.
#include <functional>

#include "frost/frost.h"

namespace app {

class GrownUpGate : public frost::Layer {
public:
    // What a right answer leads to.
    struct Door {
        // Opens the store page; false when the host could not (a browser that kept the new tab
        // from opening).
        std::function<bool()> open;
        // Where it could not: the host lays its own link to the page over this rectangle of the
        // screen (points, y up) until hideLink. Hosts without such a link leave both empty, and
        // the gate simply closes.
        std::function<void(frost::Rect)> showLink;
        std::function<void()> hideLink;
    };

    // After a wrong answer, how long the gate stays shut; how long a link is offered.
    static constexpr float kWrongAnswerWait = 5.0f;
    static constexpr float kLinkSeconds = 8.0f;

    // Opens the gate over the running scene unless one is open or the wait after a wrong answer
    // is still on. The close button, any key (Back) or a wrong answer close it and open nothing.
    static void open(Door door);
    // The open gate, or nullptr.
    static GrownUpGate* current();
    // True during the wait after a wrong answer (game time: it holds still while the game is in
    // the background).
    static bool waiting();
    // The host's link was followed: the gate that offered it closes.
    static void linkFollowed();

    // A question from the game's random source: the sum is 10 to 99, each as likely; from a sum
    // of 20 both numbers have two digits (from 24 both are 12 or more).
    struct Question {
        int first = 0;
        int second = 0;
    };
    static Question drawQuestion();

    ~GrownUpGate() override;
    bool init() override;

    int first = 0;
    int second = 0;
    // The digits typed so far.
    int typed[2] = {};
    int typedCount = 0;
    // The link to the store is on offer in place of the pad.
    bool offeringLink = false;

    frost::ColorLayer* gateShade = nullptr;
    frost::Sprite* gateCard = nullptr;
    frost::Sprite* gateAsk = nullptr;
    frost::Node* gateFirst = nullptr;
    frost::Sprite* gatePlus = nullptr;
    frost::Node* gateSecond = nullptr;
    frost::Sprite* gateEquals = nullptr;
    frost::Sprite* gateSlots[2] = {};
    frost::Sprite* gateTyped[2] = {};  // the typed digits, while there are any
    frost::Sprite* gatePad[10] = {};   // by digit
    frost::Sprite* gateClear = nullptr;
    frost::Sprite* gateClose = nullptr;
    frost::Sprite* gateLink = nullptr;  // while the link is offered

private:
    bool onTouchBegan(frost::Touch* touch);
    void press(int digit);
    void clearLast();
    void answer();
    void offerLink();
    void close(const char* why);
    void hideLink();

    Door door_;
};

}  // namespace app
