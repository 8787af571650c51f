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
    // The one before can no longer be seen once this one takes its timers (with the gate open
    // before the hide, GateAfter::Length, it may still be on show, or not shown yet).
    if (system_) system_->removeFromParent();
    auto* made = frost::ParticleSystem::create(file);
    made->setName(settings_.name);
    made->setPosition(at);
    made->setScale(scene_.xScale, scene_.yScale);
    scene_.addChild(made, settings_.z);
    if (settings_.endless) made->setDuration(-1);
    made->setVisible(false);
    system_ = made;
    shown_ = false;
    if (settings_.madeLog) frost::log("%s", settings_.madeLog);
    scheduleTimers(showAfter, visibleFor);
    return made;
}

void Burst::scheduleTimers(float showAfter, float visibleFor) {
    // Each timer acts on the system held when it fires: a later burst's own timers are the same
    // ones, so the last system made is the one shown and hidden.
    showTimer_.once(
        scene_,
        [this, visibleFor](float) {
            if (settings_.showLog) frost::log("%s", settings_.showLog);
            if (!system_) return;
            system_->setVisible(true);
            shown_ = true;
            // The hide already fired for an earlier system: this one still goes in time.
            if (visibleFor > 0 && !hideTimer_.pending(scene_)) scheduleHide(visibleFor);
        },
        showAfter);
    scheduleHide(showAfter + visibleFor);
    const float gate = settings_.gateAfter == BurstSettings::GateAfter::Window
                           ? showAfter + visibleFor
                           : visibleFor;
    gateTimer_.once(scene_, [this](float) { ready_ = true; }, gate);
}

void Burst::scheduleHide(float after) {
    hideTimer_.once(
        scene_,
        [this](float) {
            if (settings_.hideLog) frost::log("%s", settings_.hideLog);
            if (system_) hide();
        },
        after);
}

void Burst::hide() {
    system_->setVisible(false);
    // The end of its window: nothing it would emit from now on could be seen. A hide before
    // the show only keeps it hidden until then.
    if (shown_) system_->stopSystem();
}

}  // namespace app
