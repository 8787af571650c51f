#pragma once
// The host activity's four calls answered by the game itself, for hosts without the Android
// activity (the desktop, the browser): every call is a trace "host" event, the banner calls do
// nothing more, and the store page waits behind the game's own grown-up gate. After a right
// answer the trace gets "open_url" and the host's opener is called with the address.
#include <functional>
#include <string>

#include "app/host/HostBridge.h"
#include "frost/types.h"

namespace host {

// How a host opens the store page after the gate.
struct Opener {
    // Opens the address; false when it did not open. Empty: the address is only recorded.
    std::function<bool(const std::string& url)> open;
    // Where `open` failed: the host's own link to the address laid over a rectangle of the
    // screen (points, y up), and taken away again. Empty on hosts without one.
    std::function<void(const std::string& url, frost::Rect where)> showLink;
    std::function<void()> hideLink;
};

class RecordingHost : public HostBridge {
public:
    // `opener` is copied into each gate it opens, so a gate outlives a replaced host safely.
    explicit RecordingHost(Opener opener) : opener_(std::move(opener)) {}

    bool findStaticMethod(StaticMethod& out, const char* classPath, const char* name,
                          const char* descriptor) override;
    void callStaticVoid(const StaticMethod& m) override;
    void callStaticVoid(const StaticMethod& m, StringRef arg) override;
    // Host strings are heap copies, freed when their local reference is deleted.
    StringRef newString(Env env, const char* utf8) override;
    void deleteLocalRef(Env env, void* ref) override;

private:
    Opener opener_;
    int classRef_ = 0;
};

}  // namespace host
