// The native side of the Android app: the library's load hook and the native entry point the
// host activity calls once, on its UI thread, when it starts the game.
#include <jni.h>

#include "app/EntryPoint.h"
#include "app/host/AdmobHelper.h"
#include "app/host/jni/JniBridge.h"
#include "game/Routes.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

#ifdef __ANDROID__
void androidLog(const char* tag, const char* text) {
    __android_log_print(ANDROID_LOG_DEBUG, tag, "%s", text);
}
#else
// The JVM test on the desktop has no Android log; the engine's log stands in.
constexpr app::PlatformLog androidLog = nullptr;
#endif

}  // namespace

// The JVM is known as soon as the library loads, so the bridge is ready before any scene asks
// for the banner; the host class is found here too, while the app's class loader is in reach.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    host::installJniBridge(vm, AppActivityClassName);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL
Java_com_quillmoss_snowbus_AppActivity_nativeInit(JNIEnv* env, jobject activity) {
    game::installRoutes();
    app::nativeEntryPoint("Java_com_quillmoss_snowbus_AppActivity_nativeInit", androidLog);
}
