#pragma once
// A particle burst, one at a time: a gate that stays shut while the last burst runs, and a window
// in which the burst is seen.
//
//   // In the scene's .cpp: what differs from the defaults.
//   const app::BurstSettings kBurst = [] {
//       app::BurstSettings s;
//       s.stopWhenHidden = true;
//       return s;
//   }();
//   // A member of the scene (its timers run on the scene and end with it).
//   app::Burst burst{*this, kBurst};
//   ...
//   // Seen from 0.6 s to 1.0 s after the call; nothing at all while the gate is shut.
//   if (frost::ParticleSystem* p = burst.fire("particle_for_tier.plist", 0.6f, 0.4f,
//                                             designPoint(548, 47)))
//       p->setSourcePosition({200, 200});
//
// fire() makes a system from the file at a screen point, scaled (xScale, yScale), hidden, at the
// settings' z-order, and schedules three one-shot timers on the scene, keyed by their names: show
// after showAfter, hide after showAfter + visibleFor, open the gate after showAfter + visibleFor
// (or after visibleFor alone, see gateAfter). A timer already pending keeps its first time (the
// engine's rule), so bursts asked for in a row do not push each other back. With the gate open
// before the hide, a burst made in between hides the one on show, and a burst shown after the
// hide has fired gets a hide of its own visibleFor later: none stays on the screen. Systems are
// never removed; they stay hidden children of the scene until it ends.
#include <string>

#include "frost/particles.h"
#include "frost/types.h"

namespace app {

class GameLayer;

struct BurstSettings {
    const char* name = "particles";  // node name of every system made
    int z = 500;
    bool endless = true;          // emit without end (duration -1) until hidden
    bool stopWhenHidden = false;  // the hide also stops emitting: an old burst then costs nothing
    // While the gate is shut: Drop makes nothing and schedules nothing; Reuse makes nothing but
    // schedules the three timers again for the system made last (pending ones keep their time).
    enum class WhileShut { Drop, Reuse } whileShut = WhileShut::Drop;
    // The gate opens showAfter + visibleFor after the call (Window) or visibleFor after it (Length).
    enum class GateAfter { Window, Length } gateAfter = GateAfter::Window;
    // Log lines: on making a system, on showing, on hiding; nullptr logs nothing.
    const char* madeLog = nullptr;
    const char* showLog = nullptr;
    const char* hideLog = nullptr;
    // Timer names, after the scene's handlers.
    const char* showTimer = "particleVisible";
    const char* hideTimer = "particleVisibleFlase";
    const char* gateTimer = "stopParticleMethod";
};

class Burst {
public:
    explicit Burst(GameLayer& scene, BurstSettings settings = {})
        : scene_(scene), settings_(settings) {}
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;

    // A burst of `file` at screen point `at`, seen from showAfter to showAfter + visibleFor
    // seconds from now. Returns the system made, or nullptr when the gate was shut (then, with
    // Reuse, system() is the one shown again).
    frost::ParticleSystem* fire(const std::string& file, float showAfter, float visibleFor,
                                frost::Vec2 at);

    bool ready() const { return ready_; }
    // Opens the gate at once (a scene step that allows the next burst early).
    void open() { ready_ = true; }
    // The system made last, or nullptr before the first.
    frost::ParticleSystem* system() const { return system_; }

private:
    void scheduleTimers(float showAfter, float visibleFor);
    void scheduleHide(float after);
    void hide(frost::ParticleSystem* system);

    GameLayer& scene_;
    BurstSettings settings_;
    bool ready_ = true;
    frost::ParticleSystem* system_ = nullptr;
};

}  // namespace app
