#pragma once
// The gift shop's door: a pulsing hand invites a tap on the closed door; it opens, a girl walks
// in, a thought bubble rises and shows the gift she wishes for (one of the 27 on the shelves,
// drawn at random into r). A hand and sparkles point the gift out; dragged onto the counter, it
// leads to the wrapping counter.
#include "app/GameLayer.h"
#include "app/activity/DragItem.h"

class GiftLayer1 : public app::GameScene<GiftLayer1> {
public:
    static constexpr int kGifts = 27;

    GiftLayer1() : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressClick}) {}
    bool init() override;

    // Blinking: eyes and lips shut, and open again 0.5 s later.
    void eyeVisible(float dt);
    void eyeInVisible(float dt);
    // The door opens and the girl walks in.
    void ClickedDoor(frost::Node* sender);
    void door_animation();
    void girl_animation(float dt);
    void stopScheduler(float dt);
    // Her wish.
    void thinking(float dt);
    void randGift(float dt);
    void showHand(float dt);
    // The wished gift is picked up, and once on the counter the next scene follows.
    void ClickedGift(frost::Node* sender);
    void nextLayer(float dt);

    void gameTouchBegan(frost::Touch* touch) override;
    void anyTouchBegan(frost::Touch* touch) override;
    void onTouchMoved(frost::Touch* touch, frost::Event* event) override;
    void onTouchEnded(frost::Touch* touch, frost::Event* event) override;

    // State. The wished gift is dragged once it is touched: giftDrag.held() is its drag mode,
    // and giftDrag.home() its place on the shelf.
    app::DragItem giftDrag{*this};
    bool giftChosen = false;
    bool doorTouchedHidden = false;  // a touch began on the door button while its hint hid it

    // The screen.
    frost::Sprite* table = nullptr;
    frost::Sprite* girlAtDoor = nullptr;
    frost::Sprite* girlWalking = nullptr;
    frost::Sprite* doorEyeOpen = nullptr;
    frost::Sprite* doorLipOpen = nullptr;
    frost::Sprite* eyeOpen = nullptr;
    frost::Sprite* eyeClosed = nullptr;
    frost::Sprite* lipOpen = nullptr;
    frost::Sprite* lipClosed = nullptr;
    frost::Sprite* door = nullptr;
    frost::Sprite* thinkBubble = nullptr;
    frost::Sprite* doorDecoration = nullptr;
    frost::Sprite* handHint = nullptr;
    frost::Sprite* gifts[kGifts + 1] = {};  // 1..27; slot 0 is not used
    frost::Sprite* wishedGift = nullptr;
    frost::MenuItemImage* doorButton = nullptr;
    frost::Menu* doorMenu = nullptr;
    frost::Animation* doorFrames = nullptr;
    frost::ActionHandle doorAnimate;

private:
    std::unique_ptr<frost::Action> hintAnimation() const;
    frost::Sprite* wished() const;
    bool onDoorButton(frost::Vec2 screenPoint) const;
};
