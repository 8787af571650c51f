// Native half of the JVM test: lets the Java harness drive AdmobHelper through the real JNI bridge.
#include <jni.h>

#include <string>
#include <thread>

#include "app/host/AdmobHelper.h"
#include "frost/log.h"

namespace {

std::string captured;

// Asks the harness (`harness`, its class) how many of the strings passed to showMoreApps are
// still reachable after a full collection. Runs on the caller's thread, before any of its local
// references could be freed by returning to Java.
jint heldUrls(JNIEnv* env, jclass harness) {
    jmethodID count = env->GetStaticMethodID(harness, "countHeldUrls", "()I");
    return count ? env->CallStaticIntMethod(harness, count) : -1;
}

jint heldUrls(JNIEnv* env) {
    jclass harness = env->FindClass("com/quillmoss/snowbus/test/Harness");
    if (!harness) return -1;
    jint held = heldUrls(env, harness);
    env->DeleteLocalRef(harness);
    return held;
}

void showMoreAppsTimes(jint n) {
    for (jint i = 0; i < n; ++i) AdmobHelper::showMoreApps(AdmobHelper::storeUrl());
}

}  // namespace

#define HARNESS(name) Java_com_quillmoss_snowbus_test_Harness_##name

extern "C" {

JNIEXPORT void JNICALL HARNESS(captureLog)(JNIEnv*, jclass) {
    captured.clear();
    frost::setLogSink([](const std::string& line) { captured += line + "\n"; });
}

JNIEXPORT jstring JNICALL HARNESS(capturedLog)(JNIEnv* env, jclass) {
    return env->NewStringUTF(captured.c_str());
}

JNIEXPORT void JNICALL HARNESS(loadAdmob)(JNIEnv*, jclass) { AdmobHelper::loadAdmob(); }
JNIEXPORT void JNICALL HARNESS(showAd)(JNIEnv*, jclass) { AdmobHelper::showAd(); }
JNIEXPORT void JNICALL HARNESS(hideAd)(JNIEnv*, jclass) { AdmobHelper::hideAd(); }

JNIEXPORT void JNICALL HARNESS(showMoreApps)(JNIEnv* env, jclass, jstring url) {
    const char* text = env->GetStringUTFChars(url, nullptr);
    if (!text) return;
    std::string copy(text);
    env->ReleaseStringUTFChars(url, text);
    AdmobHelper::showMoreApps(copy.c_str());
}

JNIEXPORT jstring JNICALL HARNESS(storeUrl)(JNIEnv* env, jclass) {
    return env->NewStringUTF(AdmobHelper::storeUrl());
}

JNIEXPORT jboolean JNICALL HARNESS(isAdShowing)(JNIEnv*, jclass) {
    return AdmobHelper::isAdShowing ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL HARNESS(setAdShowing)(JNIEnv*, jclass, jboolean on) {
    AdmobHelper::isAdShowing = on == JNI_TRUE;
}

// All n calls inside this one native call, where leaked local references stay alive.
JNIEXPORT jint JNICALL HARNESS(showMoreAppsInOneCall)(JNIEnv* env, jclass, jint n) {
    showMoreAppsTimes(n);
    return heldUrls(env);
}

// The banner calls too, the failed lookups of a host without loadAdmob included.
JNIEXPORT void JNICALL HARNESS(bannerCallsInOneCall)(JNIEnv*, jclass, jint n) {
    for (jint i = 0; i < n; ++i) {
        AdmobHelper::hideAd();
        AdmobHelper::loadAdmob();
        AdmobHelper::showAd();
    }
}

// All n calls on a thread of the game's own that the bridge attaches to the JVM: it never returns
// to Java, so nothing would ever free what it leaks.
JNIEXPORT jint JNICALL HARNESS(showMoreAppsOnNativeThread)(JNIEnv* env, jclass, jint n) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return -1;
    // Found here: on the game thread a lookup may see only system classes (the isolated run).
    jclass local = env->FindClass("com/quillmoss/snowbus/test/Harness");
    if (!local) return -1;
    auto harness = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jint held = -1;
    std::thread game([&] {
        showMoreAppsTimes(n);
        JNIEnv* threadEnv = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&threadEnv), JNI_VERSION_1_6) != JNI_OK) return;
        held = heldUrls(threadEnv, harness);
        vm->DetachCurrentThread();
    });
    game.join();
    env->DeleteGlobalRef(harness);
    return held;
}

// One banner call on a thread of the game's own that ends without a word to the JVM: the
// bridge attached it, so the bridge must detach it as it ends.
JNIEXPORT void JNICALL HARNESS(hideAdOnEndingThread)(JNIEnv*, jclass) {
    std::thread game([] { AdmobHelper::hideAd(); });
    game.join();
}

}  // extern "C"
