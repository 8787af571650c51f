/*
 * Narrows several fingers down to one touch, queued with the Director under id 0. The finger that
 * leads is followed, and the others are dropped until it has rested for kRestSeconds. A new finger
 * may then take over.
 */
#include "frost/touch_lead.h"

#include <cmath>

#include "frost/director.h"

namespace frost {

bool TouchLead::leadRests(double seconds) const {
    return leading_ && seconds - restSince_ >= kRestSeconds;
}

void TouchLead::down(int64_t finger, Vec2 p, double seconds) {
    Director& director = Director::instance();
    if (leading_) {
        if (finger == finger_ || !leadRests(seconds)) return;
        // Both touches use id 0, so the old one must end before the new one begins.
        director.queueTouchCancelled(0, last_);
    }
    leading_ = true;
    finger_ = finger;
    last_ = restAt_ = p;
    restSince_ = seconds;
    director.queueTouchBegan(0, p);
}

void TouchLead::move(int64_t finger, Vec2 p, double seconds) {
    if (!leading_ || finger != finger_) return;
    last_ = p;
    // Design points, so the same hand counts as still on every screen.
    const float dx = (p.x - restAt_.x) * 1024.0f / (points_.width > 0 ? points_.width : 1024.0f);
    const float dy = (p.y - restAt_.y) * 768.0f / (points_.height > 0 ? points_.height : 768.0f);
    // restAt_ moves only once the slop is passed, so slow drift adds up until it counts as motion.
    // On a width of 2048, 10 points count as 5.
    if (std::fabs(dx) > kRestSlop || std::fabs(dy) > kRestSlop) {
        restAt_ = p;
        restSince_ = seconds;
    }
    Director::instance().queueTouchMoved(0, p);
}

void TouchLead::up(int64_t finger, Vec2 p, double seconds) {
    if (!leading_ || finger != finger_) return;
    leading_ = false;
    last_ = p;
    Director::instance().queueTouchEnded(0, p);
}

void TouchLead::cancel(int64_t finger) {
    if (leading_ && finger == finger_) cancelAll();
}

void TouchLead::cancelAll() {
    if (leading_) Director::instance().queueTouchCancelled(0, last_);
    leading_ = false;
}

}  // namespace frost
