// The JNI bridge against a stand-in virtual machine that keeps count: which threads it attached
// and detached, and which global references are still held. What a real JVM only shows as an
// abort (Android, a thread ending attached) or never shows (a global reference never freed) is
// counted here.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "app/host/AdmobHelper.h"
#include "app/host/jni/JniBridge.h"

namespace {

// The one class the stand-in knows, and its one method.
const char* const kHostClass = "com/quillmoss/snowbus/AppActivity";
int hostClassObject;
int staticMethod;

struct Counts {
    std::mutex lock;
    int attaches = 0, detaches = 0, strayDetaches = 0, calls = 0;
    std::set<jobject> globals;  // global references not freed yet
    int deletedWhileDetached = 0;
};
Counts counts;
thread_local bool attached = false;

JNINativeInterface_ envFunctions;
JNIEnv_ env{&envFunctions};
JNIInvokeInterface_ vmFunctions;
JavaVM_ vm{&vmFunctions};

jint JNICALL getEnv(JavaVM*, void** out, jint) {
    if (!attached) return JNI_EDETACHED;
    *out = &env;
    return JNI_OK;
}

jint JNICALL attachAsDaemon(JavaVM*, void** out, void*) {
    std::lock_guard<std::mutex> hold(counts.lock);
    ++counts.attaches;
    attached = true;
    *out = &env;
    return JNI_OK;
}

jint JNICALL detach(JavaVM*) {
    std::lock_guard<std::mutex> hold(counts.lock);
    if (!attached) {
        ++counts.strayDetaches;
        return JNI_ERR;
    }
    attached = false;
    ++counts.detaches;
    return JNI_OK;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    return std::strcmp(name, kHostClass) == 0 ? reinterpret_cast<jclass>(&hostClassObject) : nullptr;
}

jobject JNICALL newGlobalRef(JNIEnv*, jobject object) {
    std::lock_guard<std::mutex> hold(counts.lock);
    // Each reference its own handle, as a JVM hands out.
    static char handles[64];
    static int next = 0;
    jobject ref = reinterpret_cast<jobject>(&handles[next++ % 64]);
    if (object) counts.globals.insert(ref);
    return object ? ref : nullptr;
}

void JNICALL deleteGlobalRef(JNIEnv*, jobject ref) {
    std::lock_guard<std::mutex> hold(counts.lock);
    if (!attached) ++counts.deletedWhileDetached;
    counts.globals.erase(ref);
}

jobject JNICALL newLocalRef(JNIEnv*, jobject object) { return object; }
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }
void JNICALL exceptionClear(JNIEnv*) {}
void JNICALL exceptionDescribe(JNIEnv*) {}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char*, const char*) {
    return reinterpret_cast<jmethodID>(&staticMethod);
}
void JNICALL callStaticVoidMethodV(JNIEnv*, jclass, jmethodID, va_list) {
    std::lock_guard<std::mutex> hold(counts.lock);
    ++counts.calls;
}
jstring JNICALL newStringUTF(JNIEnv*, const char*) {
    static int text;
    return reinterpret_cast<jstring>(&text);
}

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        envFunctions = JNINativeInterface_{};
        envFunctions.FindClass = findClass;
        envFunctions.NewGlobalRef = newGlobalRef;
        envFunctions.DeleteGlobalRef = deleteGlobalRef;
        envFunctions.NewLocalRef = newLocalRef;
        envFunctions.DeleteLocalRef = deleteLocalRef;
        envFunctions.ExceptionCheck = exceptionCheck;
        envFunctions.ExceptionClear = exceptionClear;
        envFunctions.ExceptionDescribe = exceptionDescribe;
        envFunctions.GetStaticMethodID = getStaticMethodID;
        envFunctions.CallStaticVoidMethodV = callStaticVoidMethodV;
        envFunctions.NewStringUTF = newStringUTF;
        vmFunctions = JNIInvokeInterface_{};
        vmFunctions.GetEnv = getEnv;
        vmFunctions.AttachCurrentThreadAsDaemon = attachAsDaemon;
        vmFunctions.DetachCurrentThread = detach;
        // The library loads on a thread the VM knows.
        attached = true;
        host::installJniBridge(&vm, kHostClass);
        ASSERT_EQ(counts.globals.size(), 1u);
    }
    void TearDown() override {
        host::installJniBridge(nullptr, nullptr);
        EXPECT_TRUE(counts.globals.empty()) << "a global reference was never freed";
        EXPECT_EQ(counts.strayDetaches, 0) << "a thread was detached that was not attached";
        counts.attaches = counts.detaches = counts.strayDetaches = counts.calls = 0;
        counts.deletedWhileDetached = 0;
    }
};

TEST_F(JniBridge, AThreadTheBridgeAttachedIsDetachedWhenItEnds) {
    // A game thread of its own calls the host and ends without a word to the VM.
    std::thread game([] {
        AdmobHelper::showMoreApps(AdmobHelper::storeUrl());
        AdmobHelper::hideAd();
        EXPECT_TRUE(attached);  // attached once, and kept for the next call
    });
    game.join();
    EXPECT_EQ(counts.calls, 2);
    EXPECT_EQ(counts.attaches, 1);
    EXPECT_EQ(counts.detaches, 1);
}

TEST_F(JniBridge, AThreadThatDetachedItselfIsLeftAlone) {
    std::thread game([] {
        AdmobHelper::showAd();
        vm.DetachCurrentThread();
    });
    game.join();
    EXPECT_EQ(counts.attaches, 1);
    EXPECT_EQ(counts.detaches, 1);  // its own; none from the bridge (TearDown counts strays)
}

TEST_F(JniBridge, ThreadsTheVmKnewStayAttached) {
    AdmobHelper::loadAdmob();
    EXPECT_TRUE(attached);
    EXPECT_EQ(counts.attaches, 0);
    EXPECT_EQ(counts.detaches, 0);
}

TEST_F(JniBridge, TheGlobalReferenceIsFreedOnAThreadTheVmDoesNotKnow) {
    // The bridge taken down from a native thread: only an attached thread may free the class
    // reference, so the bridge attaches for that, and detaches again.
    std::thread other([] { host::installJniBridge(nullptr, nullptr); });
    other.join();
    EXPECT_TRUE(counts.globals.empty());
    EXPECT_EQ(counts.deletedWhileDetached, 0) << "freed without an attached thread";
    EXPECT_EQ(counts.attaches, 1);
    EXPECT_EQ(counts.detaches, 1);
}

TEST_F(JniBridge, ReplacedOnAnotherThreadTheNewBridgeStillReachesTheHost) {
    std::thread other([] { host::installJniBridge(&vm, kHostClass); });
    other.join();
    EXPECT_EQ(counts.globals.size(), 1u);  // the old reference freed, the new one held
    EXPECT_EQ(counts.deletedWhileDetached, 0);
    EXPECT_EQ(counts.attaches, counts.detaches);
    AdmobHelper::loadAdmob();
    EXPECT_EQ(counts.calls, 1);
}

}  // namespace
