#include "engine/jni/StaticMethod.h"

#include "engine/base/Log.h"
#include "engine/jni/JniEnv.h"
#include "engine/jni/PendingException.h"

namespace engine::jni {

namespace {

// What a lookup throws when the class or method is not there: the caller's fallback case, so
// it is cleared without a word. Anything else a lookup throws is a fault worth a log line.
constexpr const char* kMissingClass = "java/lang/NoClassDefFoundError";
constexpr const char* kMissingMethod = "java/lang/NoSuchMethodError";

} // namespace

StaticMethod::StaticMethod(const char* classPath, const char* name, const char* signature)
    : m_label(std::string(classPath) + "." + name) {
    m_env = engine::jni::getEnv();
    if (!m_env) {
        return;
    }
    // No JNI lookup may run with an exception pending; one left by earlier code is its fault,
    // not this call's, so it is reported and the lookup goes on.
    if (const auto leftover = clearPendingException(m_env)) {
        logWarning("jni: %s was left pending before looking up %s (cleared)", leftover->c_str(),
                   m_label.c_str());
    }
    m_class = m_env->FindClass(classPath);
    if (m_env->ExceptionCheck()) {
        if (const auto error = clearPendingException(m_env, kMissingClass)) {
            logWarning("jni: looking up %s threw %s (cleared)", classPath, error->c_str());
        }
        release();
        return;
    }
    if (!m_class) {
        return;
    }
    m_method = m_env->GetStaticMethodID(m_class, name, signature);
    if (m_env->ExceptionCheck()) {
        if (const auto error = clearPendingException(m_env, kMissingMethod)) {
            logWarning("jni: looking up %s%s threw %s (cleared)", m_label.c_str(), signature, error->c_str());
        }
        m_method = nullptr;
    }
    if (!m_method) {
        release();
    }
}

StaticMethod::~StaticMethod() {
    release();
}

void StaticMethod::release() {
    if (m_class) {
        m_env->DeleteLocalRef(m_class);
        m_class = nullptr;
    }
}

bool StaticMethod::clearCallException() {
    const auto thrown = clearPendingException(m_env);
    m_threw = thrown.has_value();
    if (m_threw) {
        logWarning("jni: %s threw %s (cleared)", m_label.c_str(), thrown->c_str());
    }
    return m_threw;
}

} // namespace engine::jni
