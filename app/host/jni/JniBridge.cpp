#include "app/host/jni/JniBridge.h"

#include <pthread.h>

#include <string>

#include "app/host/HostBridge.h"

namespace host {
namespace {

constexpr jint kVersion = JNI_VERSION_1_6;

// Threads the bridge attached carry their JavaVM under this key; when such a thread ends, the
// key's destructor detaches it (unless it detached itself meanwhile).
void detachEndingThread(void* vm) {
    auto* jvm = static_cast<JavaVM*>(vm);
    JNIEnv* env = nullptr;
    if (jvm->GetEnv(reinterpret_cast<void**>(&env), kVersion) == JNI_OK) jvm->DetachCurrentThread();
}

struct ThreadKey {
    pthread_key_t key{};
    bool made = pthread_key_create(&key, detachEndingThread) == 0;
};

const ThreadKey& attachedThreads() {
    static const ThreadKey threads;
    return threads;
}

jint attach(JavaVM* vm, JNIEnv** env) {
    JavaVMAttachArgs args{kVersion, const_cast<char*>("snowbus game"), nullptr};
#ifdef __ANDROID__
    return vm->AttachCurrentThreadAsDaemon(env, &args);
#else
    return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), &args);
#endif
}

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
        if (!hostClass_) return;
        JNIEnv* env = nullptr;
        const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), kVersion);
        if (got == JNI_OK) {
            env->DeleteGlobalRef(hostClass_);
        } else if (got == JNI_EDETACHED && attach(vm_, &env) == JNI_OK) {
            // Only an attached thread can free a global reference: attach for that moment.
            env->DeleteGlobalRef(hostClass_);
            vm_->DetachCurrentThread();
        }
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
        jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), kVersion);
        if (got == JNI_OK) return env;
        if (got != JNI_EDETACHED || attach(vm_, &env) != JNI_OK) return nullptr;
        // Detached again when the thread ends.
        if (attachedThreads().made) pthread_setspecific(attachedThreads().key, vm_);
        return env;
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
