#pragma once
// The host bridge over JNI, for Android and the JVM test.
#include <jni.h>

namespace host {

// Installs the JNI bridge for `vm`. Each call uses the calling thread's environment; a native
// thread the JVM does not know yet is attached to it (as a daemon) and stays attached.
void installJniBridge(JavaVM* vm);

}  // namespace host
