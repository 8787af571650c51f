/*
 * Switches touches off through flags and back on through one-shot scene timers. lockTouches()
 * flips the scene's own flag, while Rearm marks items on tap and schedules the whole group's
 * return on lift.
 */
#include "app/activity/TapLock.h"

#include "app/GameLayer.h"

namespace app {

void lockTouches(GameLayer& scene, float seconds, const char* timer) {
    scene.touchActive = false;
    GameLayer* self = &scene;
    // The lock holds the scene's touchActive: that is what its own timer is keyed by.
    PieceTimer(&scene.touchActive, "touch lock", timer)
        .once(scene, [self](float) { self->touchActive = true; }, seconds);
}

Rearm::Rearm(GameLayer& scene, RearmSettings settings)
    : scene_(scene),
      settings_(settings),
      timer_(this, "rearm", settings.timer),
      ready_(static_cast<std::size_t>(settings.count), true),
      tapped_(static_cast<std::size_t>(settings.count), false) {}

void Rearm::tap(int k) {
    ready_[k] = false;
    tapped_[k] = true;
}

void Rearm::lifted() {
    // Marks are cleared as they are found, so a lift with no new tap schedules nothing. With two
    // marks, the second once() finds the timer pending.
    for (std::size_t k = 0; k < tapped_.size(); ++k) {
        if (!tapped_[k]) continue;
        tapped_[k] = false;
        timer_.once(scene_, [this](float) { armAll(); }, settings_.delay);
    }
}

void Rearm::armAll() {
    for (std::size_t k = 0; k < ready_.size(); ++k) ready_[k] = true;
}

}  // namespace app
