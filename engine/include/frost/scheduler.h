#pragma once
// Timers keyed by (target, handler).
//
// schedule(target, key, fn, interval, repeat, delay) calls fn repeat + 1 times: the first time
// `delay` seconds after it was scheduled (or `interval` when delay is 0 and interval > 0), then every
// `interval` seconds. A one-shot timer is interval 0, repeat 0. Scheduling a key that is already
// pending for the target keeps the pending timer: only its interval changes; it neither restarts
// nor adds a call. A timer scheduled during frame N starts counting in frame N + 1, so a delay d
// fires in frame N + round(d * 60) on the 1/60 s clock. The elapsed time passed to fn is the timer's
// interval (handlers may ignore it).
#include <functional>
#include <string>
#include <vector>

namespace frost {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    void schedule(const void* target, const std::string& key, std::function<void(float)> fn,
                  float interval, unsigned repeat, float delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAll(const void* target);
    void unscheduleEverything();
    bool isScheduled(const void* target, const std::string& key) const;
    std::size_t count() const;

    // Advances every timer by dt (seconds); fires the ones due, in order of scheduling. With
    // `only`, just the timers of the targets it accepts advance; the others hold still.
    void update(float dt, const std::function<bool(const void*)>& only = {});
    // The director tells the scheduler which frame is running, so that a timer made at any point
    // of frame N (input, timers, actions) starts counting in frame N + 1.
    void setFrame(unsigned long long frame) { frame_ = frame; }

private:
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> fn;
        double interval, delay, elapsed;
        unsigned repeat;      // calls left after the next one
        bool firstDone;
        bool dead;
        unsigned long long bornFrame;
    };
    void purgeDead();
    std::vector<Timer> timers_;
    bool updating_ = false;
    unsigned long long frame_ = 0;
};

}  // namespace frost
