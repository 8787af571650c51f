#pragma once
// Where a piece keeps a one-shot timer on its scene. Under a name the scene gives it, the timer
// is one of the scene's own, shared with whatever else the scene schedules under that name (a
// tool's re-arm and the scene's own step that opens the same gate early). With no name it is the
// piece's own, keyed by the piece and its role: two pieces on one scene never share a timer by
// accident.
//
//   app::PieceTimer gate{this, "gate", settings.gateTimer};   // nullptr: the piece's own
//   gate.once(scene, [this](float) { ready_ = true; }, 1.0f);
//   if (gate.pending(scene)) ...
#include <functional>

#include "frost/node.h"

namespace app {

class PieceTimer {
public:
    PieceTimer(const void* piece, const char* role, const char* sceneName)
        : piece_(piece), role_(role), sceneName_(sceneName) {}

    // Pending already: keeps its time (the engine's rule).
    void once(frost::Node& scene, std::function<void(float)> fn, float delay) const {
        if (sceneName_)
            scene.scheduleOnce(std::move(fn), delay, sceneName_);
        else
            scene.scheduleOnce(std::move(fn), delay, piece_, role_);
    }
    bool pending(const frost::Node& scene) const {
        return sceneName_ ? scene.isScheduled(sceneName_) : scene.isScheduled(piece_, role_);
    }

private:
    const void* piece_;
    const char* role_;
    const char* sceneName_;
};

}  // namespace app
