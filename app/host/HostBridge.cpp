/*
 * Holds the one bridge pointer that the game's host calls go through, starting at a bridge that
 * does nothing. The pointer is never null, so hostBridge() can hand out a reference without a
 * check.
 */
#include "app/host/HostBridge.h"

namespace host {
namespace {

// No host: lookups fail, so the callers never get further.
class NoHost final : public HostBridge {
public:
    bool findStaticMethod(StaticMethod&, const char*, const char*, const char*) override {
        return false;
    }
    void callStaticVoid(const StaticMethod&) override {}
    void callStaticVoid(const StaticMethod&, StringRef) override {}
    StringRef newString(Env, const char*) override { return nullptr; }
    void deleteLocalRef(Env, void*) override {}
};

NoHost noHost;
HostBridge* installed = &noHost;

}  // namespace

void installHostBridge(HostBridge* bridge) { installed = bridge ? bridge : &noHost; }

HostBridge& hostBridge() { return *installed; }

}  // namespace host
