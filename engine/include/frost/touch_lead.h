#pragma once
// Which of the fingers on the screen is the game's one touch, for every host that has several.
//
// The first finger down leads until it lifts; the others are ignored. But a finger that has
// stayed still for a moment (a resting palm, a parent's thumb on the edge) gives the lead to
// the next finger that goes down: its touch is cancelled and the new one begins, so a hand on
// the screen never freezes the game. Two fingers that both move keep the first rule.
//
// Positions are the game's points; times are the host's clock in seconds (any origin).
#include <cstdint>

#include "frost/types.h"

namespace frost {

class TouchLead {
public:
    // Still means not moved more than kRestSlop design points (of the 1024 x 768 frame, each
    // axis by the screen) for kRestSeconds.
    static constexpr double kRestSeconds = 0.5;
    static constexpr float kRestSlop = 12.0f;

    // The game's size in points, for measuring stillness in design points.
    void setPoints(Size points) { points_ = points; }

    // Each queues the game's touch (id 0) with the director when it concerns the lead.
    void down(int64_t finger, Vec2 p, double seconds);
    void move(int64_t finger, Vec2 p, double seconds);
    void up(int64_t finger, Vec2 p, double seconds);
    // The system took the finger away.
    void cancel(int64_t finger);
    // The game leaves the screen (background, held upright): the lead's touch is cancelled.
    void cancelAll();

    bool hasLead() const { return leading_; }
    int64_t lead() const { return finger_; }
    // Whether the lead has stayed still long enough to give way at `seconds`.
    bool leadRests(double seconds) const;

private:
    bool leading_ = false;
    int64_t finger_ = 0;
    Vec2 last_;
    Vec2 restAt_;          // where the lead last came to rest
    double restSince_ = 0;  // and since when
    Size points_{1024, 768};
};

}  // namespace frost
