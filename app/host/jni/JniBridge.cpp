#include "app/host/jni/JniBridge.h"

#include <string>

#include "app/host/HostBridge.h"

namespace host {
namespace {

// A Java exception left pending would poison every later JNI call on this thread, and the game
// has no use for it: report it on stderr and carry on, as if the host had done nothing.
void dropException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

class JniBridge final : public HostBridge {
public:
    JniBridge(JavaVM* vm, const char* hostClassPath) : vm_(vm) {
        JNIEnv* env = currentEnv();
        if (!env || !hostClassPath) return;
        jclass local = env->FindClass(hostClassPath);
        if (!local) {
            // Looked up again at each call, which is all a later call could do anyway.
            dropException(env);
            return;
        }
        hostClass_ = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (hostClass_) hostClassPath_ = hostClassPath;
    }

    ~JniBridge() override {
        JNIEnv* env = nullptr;
        if (hostClass_ && vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
            env->DeleteGlobalRef(hostClass_);
    }

    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    bool findStaticMethod(StaticMethod& out, const char* classPath, const char* name,
                          const char* descriptor) override {
        JNIEnv* env = currentEnv();
        if (!env) return false;
        // A local reference either way: the caller releases it as before.
        jclass cls = hostClass_ && hostClassPath_ == classPath
                         ? static_cast<jclass>(env->NewLocalRef(hostClass_))
                         : env->FindClass(classPath);
        if (!cls) {
            dropException(env);
            return false;
        }
        jmethodID id = env->GetStaticMethodID(cls, name, descriptor);
        if (!id) {
            // A host without this method: NoSuchMethodError is expected, not worth a trace.
            env->ExceptionClear();
            env->DeleteLocalRef(cls);
            return false;
        }
        out.env = env;
        out.cls = cls;
        out.method = id;
        return true;
    }

    void callStaticVoid(const StaticMethod& m) override {
        JNIEnv* env = static_cast<JNIEnv*>(m.env);
        env->CallStaticVoidMethod(static_cast<jclass>(m.cls), static_cast<jmethodID>(m.method));
        dropException(env);
    }

    void callStaticVoid(const StaticMethod& m, StringRef arg) override {
        JNIEnv* env = static_cast<JNIEnv*>(m.env);
        env->CallStaticVoidMethod(static_cast<jclass>(m.cls), static_cast<jmethodID>(m.method),
                                  static_cast<jstring>(arg));
        dropException(env);
    }

    StringRef newString(Env e, const char* utf8) override {
        JNIEnv* env = static_cast<JNIEnv*>(e);
        jstring s = env->NewStringUTF(utf8);
        if (!s) dropException(env);
        return s;
    }

    void deleteLocalRef(Env e, void* ref) override {
        if (ref) static_cast<JNIEnv*>(e)->DeleteLocalRef(static_cast<jobject>(ref));
    }

private:
    JNIEnv* currentEnv() {
        JNIEnv* env = nullptr;
        jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        if (got == JNI_OK) return env;
        if (got != JNI_EDETACHED) return nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("snowbus game"), nullptr};
#ifdef __ANDROID__
        jint attached = vm_->AttachCurrentThreadAsDaemon(&env, &args);
#else
        jint attached = vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args);
#endif
        return attached == JNI_OK ? env : nullptr;
    }

    JavaVM* vm_;
    jclass hostClass_ = nullptr;  // global reference, resolved once
    std::string hostClassPath_;
};

}  // namespace

void installJniBridge(JavaVM* vm, const char* hostClassPath) {
    // One bridge for the process; a second install (the JVM test) just points it at `vm`.
    static JniBridge* bridge = nullptr;
    JniBridge* old = bridge;
    bridge = vm ? new JniBridge(vm, hostClassPath) : nullptr;
    installHostBridge(bridge);
    delete old;
}

}  // namespace host
