#pragma once
// The game's own small native bridge to the host (the Android activity, or the desktop stand-in).
// It mirrors the few JNI operations the ads and store calls need, so the game code compiles
// without jni.h and the desktop can answer the same calls without a JVM.

namespace host {

// Opaque handles owned by the bridge implementation (jclass, jmethodID, jstring under JNI).
using Env = void*;
using ClassRef = void*;
using MethodId = void*;
using StringRef = void*;

// A found static method: the environment of the calling thread, a local class reference the
// caller must release, and the method id.
struct StaticMethod {
    Env env = nullptr;
    ClassRef cls = nullptr;
    MethodId method = nullptr;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Looks up a static method by slash-separated class path, name and type descriptor. On
    // failure nothing is held and `out` stays empty.
    virtual bool findStaticMethod(StaticMethod& out, const char* classPath, const char* name,
                                  const char* descriptor) = 0;
    virtual void callStaticVoid(const StaticMethod& m) = 0;
    virtual void callStaticVoid(const StaticMethod& m, StringRef arg) = 0;
    // A new local host string from UTF-8 text, or nullptr when the host cannot make one.
    virtual StringRef newString(Env env, const char* utf8) = 0;
    // Releases a local reference (a class or a string) made by this bridge.
    virtual void deleteLocalRef(Env env, void* ref) = 0;
};

// Installs the bridge every later call goes through; the bridge must outlive its use.
// nullptr restores the default, where every lookup fails and so nothing happens.
void installHostBridge(HostBridge* bridge);
HostBridge& hostBridge();

}  // namespace host
