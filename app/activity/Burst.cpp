#include "app/activity/Burst.h"

#include "app/GameLayer.h"
#include "frost/log.h"

namespace app {

frost::ParticleSystem* Burst::fire(const std::string& file, float showAfter, float visibleFor,
                                   frost::Vec2 at) {
    if (!ready_) {
        if (settings_.whileShut == BurstSettings::WhileShut::Reuse && system_)
            scheduleTimers(showAfter, visibleFor);
        return nullptr;
    }
    ready_ = false;
    // With the gate open before the hide (GateAfter::Length) the shared timers pass to the new
    // system: the one on show would never be hidden.
    if (system_ && system_->isVisible()) hide(system_);
    auto* made = frost::ParticleSystem::create(file);
    made->setName(settings_.name);
    made->setPosition(at);
    made->setScale(scene_.xScale, scene_.yScale);
    scene_.addChild(made, settings_.z);
    if (settings_.endless) made->setDuration(-1);
    made->setVisible(false);
    system_ = made;
    if (settings_.madeLog) frost::log("%s", settings_.madeLog);
    scheduleTimers(showAfter, visibleFor);
    return made;
}

void Burst::scheduleTimers(float showAfter, float visibleFor) {
    // Each timer acts on the system held when it fires: a later burst's own timers are the same
    // ones, so the last system made is the one shown and hidden.
    scene_.scheduleOnce(
        [this, visibleFor](float) {
            if (settings_.showLog) frost::log("%s", settings_.showLog);
            if (!system_) return;
            system_->setVisible(true);
            // The hide already fired for an earlier system: this one still goes in time.
            if (visibleFor > 0 && !scene_.isScheduled(settings_.hideTimer))
                scheduleHide(visibleFor);
        },
        showAfter, settings_.showTimer);
    scheduleHide(showAfter + visibleFor);
    const float gate = settings_.gateAfter == BurstSettings::GateAfter::Window
                           ? showAfter + visibleFor
                           : visibleFor;
    scene_.scheduleOnce([this](float) { ready_ = true; }, gate, settings_.gateTimer);
}

void Burst::scheduleHide(float after) {
    scene_.scheduleOnce(
        [this](float) {
            if (settings_.hideLog) frost::log("%s", settings_.hideLog);
            if (system_) hide(system_);
        },
        after, settings_.hideTimer);
}

void Burst::hide(frost::ParticleSystem* system) {
    system->setVisible(false);
    if (settings_.stopWhenHidden) system->stopSystem();
}

}  // namespace app
