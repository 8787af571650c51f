#pragma once
// The checkout: the wrapped gift (paper, card, ribbon and decoration as chosen in the wrapping
// scene) rides in on a slider beside the scanner and the weighing scale. The child drags it into
// the scanner's red beam; three beeps, the gift hops onto the scale, a pay-now sign lights up and
// the scene moves on to the till.
#include "app/GameLayer.h"
#include "app/activity/DragItem.h"

class GiftLayer3 : public app::GameScene<GiftLayer3> {
public:
    GiftLayer3() : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressClick}) {}
    ~GiftLayer3() override;
    bool init() override;

    // The hint: a hand from the gift to the scanner, until the gift is grabbed.
    void showHand(float dt);
    // A touch began on the gift: it follows the finger, the beam shows, the grab sound loops.
    void ClickedGift(frost::Node* sender);
    // Three steps, 0.5 s apart, once the gift has touched the beam: beep; gift onto the scale.
    void scanAction(float dt);
    // 1.0 s after the first scan step: the pay-now sign; the till 1.5 s later.
    void scanDone(float dt);
    void nextLayer(float dt);
    void eyeVisible(float dt);
    void eyeInVisible(float dt);

    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // State. The gift is grabbed (follows drags) while gift.held(); the first scan step lets go.
    app::DragItem gift{*this};
    bool scanFinished = false;  // scanned: the gift neither goes back to the slider nor scans again
    int scanCount = 0;          // scan steps since the last reset (0 or 1)

    // The screen.
    frost::Sprite* background = nullptr;
    frost::Sprite* customer = nullptr;
    frost::Sprite* eyeOpen = nullptr;
    frost::Sprite* lipOpen = nullptr;
    frost::Sprite* eyeClosed = nullptr;
    frost::Sprite* lipClosed = nullptr;
    frost::Sprite* counterTable = nullptr;
    frost::Sprite* weighingScale = nullptr;
    frost::Sprite* scanner = nullptr;
    frost::Sprite* slider = nullptr;
    frost::Sprite* wrappedGift = nullptr;
    frost::Sprite* giftCard = nullptr;
    frost::Sprite* giftRibbon = nullptr;
    frost::Sprite* giftDecor = nullptr;
    frost::Sprite* scanRays = nullptr;
    frost::Sprite* handHint = nullptr;
    frost::Sprite* payNowSign = nullptr;

protected:
    void gameTouchBegan(frost::Touch* touch) override;

private:
    // The looping grab sound, stopped when the scene goes (it would ring on in the next one).
    int grabSound = -1;
};
