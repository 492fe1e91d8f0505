#pragma once

#include <jni.h>

#include <string>

namespace engine::jni {

// One static Java method, looked up by class path ("org/ka2048/game/Ads"), name and JNI
// signature on the calling thread's environment (the class from the cache filled at load when
// it is there, see ClassCache.h), and called with C++ arguments that match the
// signature (jint, jlong, jstring …).
//
// Every use leaves the VM as it found it: no Java exception pending and no local reference
// alive. A failed lookup (no VM, class or method missing) is silent: the object tests false and
// the caller takes its fallback. A Java exception thrown by the method itself, by a lookup for
// another reason than a missing class or method, or left pending by earlier code, is cleared
// and described in the log once. The class's local reference is released when the lookup fails
// or the object goes.
class StaticMethod {
public:
    StaticMethod(const char* classPath, const char* name, const char* signature);
    ~StaticMethod();
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return m_method != nullptr; }
    // Null when the lookup failed.
    JNIEnv* getEnv() const { return m_method ? m_env : nullptr; }

    // The calls below: only after a successful lookup.
    template <class... Args> void callVoid(Args... args) {
        m_env->CallStaticVoidMethod(m_class, m_method, args...);
        clearCallException();
    }
    // Any non-zero Java boolean is true; false when the method threw.
    template <class... Args> bool callBoolean(Args... args) {
        const jboolean result = m_env->CallStaticBooleanMethod(m_class, m_method, args...);
        return !clearCallException() && result != JNI_FALSE;
    }
    // Whether the last call threw a Java exception (so its result means nothing).
    bool threw() const { return m_threw; }
    template <class... Args> jint callInt(Args... args) {
        const jint result = m_env->CallStaticIntMethod(m_class, m_method, args...);
        return clearCallException() ? 0 : result;
    }
    template <class... Args> jlong callLong(Args... args) {
        const jlong result = m_env->CallStaticLongMethod(m_class, m_method, args...);
        return clearCallException() ? 0 : result;
    }

private:
    void release();
    // True when the call threw (the exception is then cleared and logged); sets m_threw.
    bool clearCallException();

    JNIEnv* m_env = nullptr;
    jclass m_class = nullptr; // the cache's global reference, or a local one of ours
    bool m_ownsClass = false;
    jmethodID m_method = nullptr;
    std::string m_label; // "Class.method", for the log
    bool m_threw = false;
};

} // namespace engine::jni
