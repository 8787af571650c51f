#pragma once
// Intrusive reference counting for scene-graph objects.
// A new object has one reference. autorelease() hands that reference to the pool, which
// drops it at the end of the current frame unless something retained the object meanwhile.
#include <vector>

namespace frost {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refs_; }
    void release();            // deletes the object when the count reaches zero
    Ref* autorelease();        // returns this
    unsigned referenceCount() const { return refs_; }

private:
    unsigned refs_ = 1;
};

// Objects waiting for their end-of-frame release.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { pending_.push_back(r); }
    void drain();  // called by the director at the end of every frame
    bool contains(const Ref* r) const;
private:
    std::vector<Ref*> pending_;
};

// Builds a T with two-phase construction: constructor, then init(...). On success the object is
// autoreleased and returned; if init fails it is destroyed and nullptr is returned.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args);

}  // namespace frost

#include <new>
#include <utility>
namespace frost {
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* p = new (std::nothrow) T();
    if (p && p->init(std::forward<Args>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}
}  // namespace frost
