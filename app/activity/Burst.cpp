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
        [this](float) {
            if (settings_.showLog) frost::log("%s", settings_.showLog);
            if (system_) system_->setVisible(true);
        },
        showAfter, settings_.showTimer);
    scene_.scheduleOnce(
        [this](float) {
            if (settings_.hideLog) frost::log("%s", settings_.hideLog);
            if (!system_) return;
            system_->setVisible(false);
            if (settings_.stopWhenHidden) system_->stopSystem();
        },
        showAfter + visibleFor, settings_.hideTimer);
    const float gate = settings_.gateAfter == BurstSettings::GateAfter::Window
                           ? showAfter + visibleFor
                           : visibleFor;
    scene_.scheduleOnce([this](float) { ready_ = true; }, gate, settings_.gateTimer);
}

}  // namespace app
