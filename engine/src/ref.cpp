#include "frost/ref.h"

#include <algorithm>

namespace frost {

void Ref::release() {
    if (refs_ == 0) return;  // already on its way out; never delete twice
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects released at exit may still look it up.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects; those go in the next round.
    while (!pending_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(pending_);
        for (Ref* r : batch) r->release();
        if (pending_.empty()) {
            batch.clear();
            pending_.swap(batch);  // keep the capacity for the next frame
        }
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(pending_.begin(), pending_.end(), r) != pending_.end();
}

}  // namespace frost
