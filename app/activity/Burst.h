#pragma once
// A particle burst, one at a time: a gate that stays shut while the last burst runs, and a window
// in which the burst is seen.
//
//   // In the scene's .cpp: what differs from the defaults.
//   const app::BurstSettings kBurst = [] {
//       app::BurstSettings s;
//       s.z = 100;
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
// settings' z-order, and schedules three one-shot timers on the scene: show after showAfter,
// hide after showAfter + visibleFor, open the gate after showAfter + visibleFor (or after
// visibleFor alone, see gateAfter). A timer already pending keeps its first time (the engine's
// rule), so bursts asked for in a row do not push each other back. With the gate open before the
// hide, a burst made in between hides the one on show, and a burst shown after the hide has fired
// gets a hide of its own visibleFor later: none stays on the screen.
//
// Nothing that can no longer be seen is kept going: the hide at the end of a burst's window also
// stops it emitting (a hide that comes before its show, from a negative visibleFor, only keeps it
// hidden until then), and a system that a newer burst has taken the place of leaves the scene.
// The scene holds at most the system made last.
#include <string>

#include "app/activity/PieceTimer.h"
#include "frost/particles.h"
#include "frost/types.h"

namespace app {

class GameLayer;

struct BurstSettings {
    const char* name = "particles";  // node name of every system made
    int z = 500;
    bool endless = true;  // emit without end (duration -1) until hidden
    // While the gate is shut: Drop makes nothing and schedules nothing; Reuse makes nothing but
    // schedules the three timers again for the system made last (pending ones keep their time).
    enum class WhileShut { Drop, Reuse } whileShut = WhileShut::Drop;
    // The gate opens showAfter + visibleFor after the call (Window) or visibleFor after it (Length).
    enum class GateAfter { Window, Length } gateAfter = GateAfter::Window;
    // Log lines: on making a system, on showing, on hiding; nullptr logs nothing.
    const char* madeLog = nullptr;
    const char* showLog = nullptr;
    const char* hideLog = nullptr;
    // Timers under the scene's names for them (see PieceTimer); nullptr: the burst's own.
    const char* showTimer = nullptr;
    const char* hideTimer = nullptr;
    const char* gateTimer = nullptr;
};

class Burst {
public:
    explicit Burst(GameLayer& scene, BurstSettings settings = {})
        : scene_(scene),
          settings_(settings),
          showTimer_(this, "show", settings.showTimer),
          hideTimer_(this, "hide", settings.hideTimer),
          gateTimer_(this, "gate", settings.gateTimer) {}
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
    void hide();

    GameLayer& scene_;
    BurstSettings settings_;
    PieceTimer showTimer_, hideTimer_, gateTimer_;
    bool ready_ = true;
    frost::ParticleSystem* system_ = nullptr;
    bool shown_ = false;  // system_ has been on show
};

}  // namespace app
