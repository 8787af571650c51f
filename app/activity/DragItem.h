#pragma once
// An item the child drags: it follows the finger while held and goes back home when it is let go
// in the wrong place, at once or in a short flight.
//
//   // A scene member. Home is where it rests; the scale is a factor of (xScale, yScale).
//   app::DragItem gift{*this};
//   ...
//   gift.attach(gifts[r], gifts[r]->getPosition());   // in init(), or when the item is known
//   ...
//   gift.grab();                                     // the item's call-back, one frame after the touch
//   gift.follow(p);                                  // onTouchMoved (touchActive is not asked)
//   if (gift.over(table)) { gift.release(); ... }    // onTouchEnded: the good drop is the scene's
//   else gift.goHome();                              // the miss: at once; it stays held
//
//   app::FlyBack back;                               // or a flight: together, move 0.25 s and
//   back.move = 0.25f;                               // scale back 0.5 s
//   back.scale = 0.5f;
//   screwdriver.release();
//   screwdriver.goHome(back);
#include "frost/node.h"
#include "frost/types.h"

namespace app {

class GameLayer;

struct DragSettings {
    static constexpr int kKeepZ = -1000000;
    // From the finger to the item's centre, in design points: on the screen each axis is
    // stretched by its own scale, so the item hangs off the same share of the screen everywhere.
    frost::Vec2 offset{0, 0};
    int heldZ = kKeepZ;         // z-order given on grab()
    bool fullSizeOnMove = false;  // each move also sets (xScale, yScale) and stops its actions
    frost::Vec2 homeScale{1, 1};  // factors of (xScale, yScale) at home; see keepScale
    bool keepScale = true;        // goHome leaves the scale alone
    int homeZ = kKeepZ;           // z-order given on goHome()
};

// The way home. All zero: at once, in this frame. Otherwise, after `wait` (and shown, with
// showFirst): move over `move` and scale over `scale` seconds, together.
struct FlyBack {
    float wait = 0;
    bool showFirst = false;
    float move = 0;
    float scale = 0;
};

class DragItem {
public:
    explicit DragItem(GameLayer& scene, DragSettings settings = {})
        : scene_(scene), settings_(settings) {}
    DragItem(const DragItem&) = delete;
    DragItem& operator=(const DragItem&) = delete;

    // The item and its home (screen point).
    void attach(frost::Node* item, frost::Vec2 home);
    frost::Node* item() const { return item_; }
    frost::Vec2 home() const { return home_; }
    void setHome(frost::Vec2 home) { home_ = home; }

    bool held() const { return held_; }
    // Held from now on (with heldZ).
    void grab();
    // Not held any more; where it goes is goHome's or the scene's.
    void release() { held_ = false; }

    // While held: the item's centre to the finger (plus offset). Returns whether it moved.
    bool follow(frost::Vec2 finger);

    // Box tests in the item's parent space: its box overlaps `target`'s / holds a point.
    bool over(const frost::Node* target) const;
    bool covers(frost::Vec2 p) const;

    // Back home (with homeZ, and homeScale unless keepScale). Being held does not change.
    void goHome(const FlyBack& back = {});

private:
    GameLayer& scene_;
    DragSettings settings_;
    frost::Node* item_ = nullptr;
    frost::Vec2 home_;
    bool held_ = false;
};

}  // namespace app
