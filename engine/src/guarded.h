#pragma once
// A mutex clang's thread-safety analysis knows (-Wthread-safety, on in the ThreadSanitizer build),
// so a field marked GUARDED_BY(m) is only touched with m held, and a function marked REQUIRES(m)
// only called so. Attributes cannot be spelt without these macros; elsewhere they are empty.
#include <mutex>

#if defined(__clang__)
#define FROST_TSA(x) __attribute__((x))
#else
#define FROST_TSA(x)
#endif
#define CAPABILITY(x) FROST_TSA(capability(x))
#define SCOPED_CAPABILITY FROST_TSA(scoped_lockable)
#define GUARDED_BY(x) FROST_TSA(guarded_by(x))
#define REQUIRES(...) FROST_TSA(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) FROST_TSA(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) FROST_TSA(acquire_capability(__VA_ARGS__))
#define RELEASE(...) FROST_TSA(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) FROST_TSA(try_acquire_capability(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS FROST_TSA(no_thread_safety_analysis)

namespace frost {

class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return m_.try_lock(); }

private:
    std::mutex m_;
};

// Holds a Mutex for a scope. (The game thread never waits for one a decoding thread takes: it
// calls try_lock() and, if that fails, leaves the work to its next frame.)
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& m) ACQUIRE(m) : m_(m) { m.lock(); }
    ~MutexLock() RELEASE() { m_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_;
};

}  // namespace frost
