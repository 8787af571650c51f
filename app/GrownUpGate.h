#pragma once
// The grown-up gate in front of the store page, drawn by the game on every host: a sum of two
// two-digit numbers from the game's random source, three big answers in a shuffled order and a
// close button, on the director's overlay, so the scene below holds still while it is open.
// Every number is made of digit pictures; the engine draws no text.
#include <functional>

#include "frost/frost.h"

namespace app {

class GrownUpGate : public frost::Layer {
public:
    // Opens the gate over the running scene unless one is open. `onRightAnswer` runs once, after
    // the gate has closed, when the right answer is touched; the close button, any key (Back)
    // or a wrong answer close it and run nothing. Touches elsewhere leave it open.
    static void open(std::function<void()> onRightAnswer);
    // The open gate, or nullptr.
    static GrownUpGate* current();

    bool init() override;

    // The sum asked and the answers from left to right (one of them is first + second).
    int first = 0;
    int second = 0;
    int answers[3] = {};

    frost::ColorLayer* gateShade = nullptr;
    frost::Sprite* gateCard = nullptr;
    frost::Sprite* gateAsk = nullptr;
    frost::Node* gateFirst = nullptr;
    frost::Sprite* gatePlus = nullptr;
    frost::Node* gateSecond = nullptr;
    frost::Sprite* gateEquals = nullptr;
    frost::Sprite* gateQuery = nullptr;
    frost::Sprite* gateAnswers[3] = {};
    frost::Sprite* gateClose = nullptr;

private:
    bool onTouchBegan(frost::Touch* touch);
    void choose(int slot);
    void close(const char* why);

    std::function<void()> onRightAnswer_;
};

}  // namespace app
