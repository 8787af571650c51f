#pragma once
// The host activity's four calls answered by the game itself, for hosts without the Android
// activity (the desktop, the browser): every call is a trace "host" event, the banner calls do
// nothing more, and the store page waits behind the game's own grown-up gate. After a right
// answer the trace gets "open_url" and the host's opener is called with the address.
#include <functional>
#include <string>

#include "app/host/HostBridge.h"

namespace host {

class RecordingHost : public HostBridge {
public:
    using Opener = std::function<void(const std::string& url)>;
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
