#pragma once
// The tap lock and the re-arm: a tap takes the scene's game touches away for a moment, and the
// tapped item (with the rest of its group) may be tapped again only a while after the finger
// lifts.
//
//   app::Rearm backReady{*this, {5, 0.35f, "schedularForBackPart"}};   // a scene member
//   ...
//   // gameTouchBegan, on a hit of thumbnail k:
//   if (backReady.ready(k) && hit(thumbs[k], p)) {
//       backReady.tap(k);                                // not ready, remembered for the lift
//       app::lockTouches(*this, 0.4f);                   // touchActive off, back on 0.4 s later
//       ...
//   }
//   // onTouchEnded:
//   backReady.lifted();   // the whole group is ready again 0.35 s after this lift
//
// A second lift or lock while its timer is pending keeps the pending time (the engine's rule), so
// the re-arm counts from the first lift that scheduled it. Timers go under the scene's names for
// them, or with none, under the lock and each re-arm group of their own (see PieceTimer).
#include <vector>

#include "app/activity/PieceTimer.h"

namespace app {

class GameLayer;

// Clears touchActive and sets it again `seconds` later: one lock a scene, under the scene's
// `timer`, or with none, under the lock's own.
void lockTouches(GameLayer& scene, float seconds, const char* timer = nullptr);

struct RearmSettings {
    int count = 1;           // items in the group
    float delay = 0.35f;     // from the lift to ready again
    const char* timer = nullptr;
};

class Rearm {
public:
    Rearm(GameLayer& scene, RearmSettings settings);
    Rearm(const Rearm&) = delete;
    Rearm& operator=(const Rearm&) = delete;

    bool ready(int k) const { return ready_[k]; }
    // Item k was tapped in this touch: not ready until the re-arm.
    void tap(int k);
    // The finger lifted: if an item was tapped in this touch, the group is ready again `delay`
    // seconds from now.
    void lifted();
    // Every item ready at once (a scene step that re-arms early).
    void armAll();

private:
    GameLayer& scene_;
    RearmSettings settings_;
    PieceTimer timer_;
    std::vector<bool> ready_;
    std::vector<bool> tapped_;
};

}  // namespace app
