#include "frost/scheduler.h"

#include <algorithm>

namespace frost {

void Scheduler::schedule(const void* target, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned repeat, float delay) {
    if (!fn) return;
    interval = std::max(0.0f, interval);
    delay = std::max(0.0f, delay);
    for (Timer& t : timers_) {
        if (!t.dead && t.target == target && t.key == key) {
            // Already pending: the pending timer keeps its time and its calls.
            t.interval = interval;
            return;
        }
    }
    timers_.push_back(Timer{target, key, std::move(fn), interval, delay, 0.0, repeat, false, false, frame_});
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (Timer& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!updating_) purgeDead();
}

void Scheduler::unscheduleAll(const void* target) {
    bool any = false;
    for (Timer& t : timers_)
        if (t.target == target) t.dead = any = true;
    if (any && !updating_) purgeDead();
}

void Scheduler::unscheduleEverything() {
    if (updating_) {
        for (Timer& t : timers_) t.dead = true;
    } else {
        timers_.clear();
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

void Scheduler::update(float dt, const std::function<bool(const void*)>& only) {
    if (updating_) return;
    updating_ = true;
    // Half a frame of slack makes a delay d fire in frame round(d / dt) and keeps float sums
    // like 30 x (1/60) from missing 0.5.
    const double slack = 0.5 * static_cast<double>(dt);
    // Timers added by handlers are appended and skipped: they were born this frame.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.bornFrame >= frame_) continue;
        if (only && !only(t.target)) continue;
        t.elapsed += dt;
        const double due = t.firstDone ? t.interval : (t.delay > 0 ? t.delay : t.interval);
        if (t.elapsed + slack < due) continue;
        t.elapsed -= due;  // keep the remainder so repeats do not drift
        t.firstDone = true;
        if (t.repeat == 0) {
            t.dead = true;  // last call: a handler scheduling itself again makes a new timer
        } else if (t.repeat != kRepeatForever) {
            --t.repeat;
        }
        const float arg = static_cast<float>(t.interval);
        // A copy, because the handler may add timers (moving the vector) or cancel this one.
        std::function<void(float)> fn = t.fn;
        fn(arg);
    }
    updating_ = false;
    purgeDead();
}

void Scheduler::purgeDead() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
}

}  // namespace frost
