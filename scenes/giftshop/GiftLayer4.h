#pragma once
// The till: an open cash drawer with three cups of coins and three trays of notes. The customer
// hands over three coins and three notes of random kinds; the child drags each into the cup or
// tray of its kind (a wrong one sends it straight back). With all six sorted the key pulses; the
// key shuts the drawer with a bell, the gift leaves with the customer, fireworks burst and a
// thank-you board comes down; its OK goes back to the town map.
#include "app/GameLayer.h"
#include "app/activity/DragItem.h"
#include "app/activity/Finish.h"

class GiftLayer4 : public app::GameScene<GiftLayer4> {
public:
    static constexpr int kKinds = 3;        // coin and note kinds 1..3
    static constexpr int kPayments = 6;     // payment items: coins 0..2, then notes 3..5
    static constexpr int kDrawerCoins = 5;  // coins already lying in each cup

    GiftLayer4() : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressStopClick}) {}
    bool init() override;

    // 1.0 s after the start: the customer's coins and notes get their kinds and come down.
    void randCoin(float dt);
    // The hint: a hand from the money down into the drawer, until something is picked up.
    void showHand(float dt);
    // A touch began on a payment item (the sender): it follows the finger.
    void ClickedMoney(frost::Node* sender);

    // The finish, from the key tap on.
    void ClickedClose_btn(frost::Node* sender);
    void drawer_animation();
    void hideMoney(float dt);
    void stopAction(float dt);
    void showGift(float dt);
    void levelCompleteParticlesMethod(float dt);
    void thanksPopUp(float dt);
    void ClickedOk_btn(frost::Node* sender);

    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // One payment item: the customer's coin or note, its kind, and where it is in the game.
    // It is dragged while drag.held() (at most one is); at home it waits at its request point.
    struct Payment {
        explicit Payment(app::GameLayer& scene) : drag(scene, heldHigh()) {}
        static app::DragSettings heldHigh() {
            app::DragSettings s;
            s.heldZ = 100;  // above everything else while it follows the finger
            return s;
        }
        frost::Sprite* sprite = nullptr;
        app::DragItem drag;
        int kind = 0;       // 1..3, drawn by randCoin
        bool paid = false;  // lies in the compartment of its kind
    };
    Payment payments[kPayments] = {Payment(*this), Payment(*this), Payment(*this),
                                   Payment(*this), Payment(*this), Payment(*this)};
    bool allPaid() const;
    static bool isCoin(int item) { return item < kKinds; }
    frost::ActionHandle keyPulse;  // the key's pulse once all six are paid, started once

    // The screen.
    frost::Sprite* background = nullptr;
    frost::Sprite* cashDrawer = nullptr;
    frost::Sprite* drawerKey = nullptr;
    frost::Sprite* wrappedGift = nullptr;
    frost::Sprite* giftCard = nullptr;
    frost::Sprite* giftRibbon = nullptr;
    frost::Sprite* giftDecor = nullptr;
    frost::Sprite* drawerCoins[kKinds][kDrawerCoins] = {};
    frost::Sprite* noteSlots[kKinds] = {};  // the note trays' stacks, drop targets for notes
    frost::Sprite* coinSlots[kKinds] = {};  // drop targets over the coin cups
    frost::Sprite* handHint = nullptr;
    // The thank-you board (thanksShade, thanksBoard, okButton) and the fireworks.
    app::Finish finish{*this, thanks()};

protected:
    void gameTouchBegan(frost::Touch* touch) override;
    void anyTouchBegan(frost::Touch* touch) override;

private:
    // The compartment that takes payment item `item` (its kind's cup or tray).
    frost::Sprite* compartmentFor(int item) const;
    // The payment item drawn on top at point p (layer space), or -1.
    int topmostPaymentAt(frost::Vec2 p) const;
    void pulseKey();
    static app::FinishSettings thanks();
};
