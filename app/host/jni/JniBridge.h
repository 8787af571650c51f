#pragma once
// The host bridge over JNI, for Android and the JVM test.
#include <jni.h>

namespace host {

// Installs the JNI bridge for `vm`. Each call uses the calling thread's environment; a native
// thread the JVM does not know yet is attached to it (as a daemon) and stays attached until it
// ends, when the bridge detaches it (Android's runtime aborts the process when a thread it knows
// exits still attached; a thread that detached itself is left alone).
// `hostClassPath` is resolved here, once, and kept as a global reference: call this where the
// app's class loader is at hand (the library's load hook). On a thread the bridge attached
// itself, a class lookup would see only the system classes.
void installJniBridge(JavaVM* vm, const char* hostClassPath);

}  // namespace host
