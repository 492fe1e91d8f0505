#include "engine/jni/JniEnv.h"

#include "engine/base/Log.h"

#include <atomic>

namespace engine::jni {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that getEnv() attached, when that thread ends; threads the VM already knew
// (the phone's render thread, the test's main thread) are left alone.
class ThreadAttachment {
public:
    ThreadAttachment() = default;
    ThreadAttachment(const ThreadAttachment&) = delete;
    ThreadAttachment& operator=(const ThreadAttachment&) = delete;
    ~ThreadAttachment() {
        if (m_vm) {
            m_vm->DetachCurrentThread();
        }
    }
    void remember(JavaVM* vm) { m_vm = vm; }

private:
    JavaVM* m_vm = nullptr;
};

thread_local ThreadAttachment t_attachment;

} // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* getJavaVM() {
    return g_vm.load();
}

JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED) {
        logError("jni: GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        logError("jni: could not attach the thread to the Java VM");
        return nullptr;
    }
    t_attachment.remember(vm);
    return static_cast<JNIEnv*>(env);
}

} // namespace engine::jni
