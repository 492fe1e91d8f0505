/*
 * Resolves a static Java method in the constructor and cleans up after each call made through it.
 * The class comes from the cache or, for a path never cached, from FindClass, and only the latter
 * is released here. The environment and a local class reference belong to the thread that built
 * the object, so it must be used and destroyed there.
 */
#include "engine/jni/StaticMethod.h"

#include "engine/base/Log.h"
#include "engine/jni/ClassCache.h"
#include "engine/jni/JniEnv.h"
#include "engine/jni/PendingException.h"

namespace engine::jni {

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
    const ClassLookup cached = cachedClass(classPath);
    if (cached.state == CachedClass::Missing) {
        return; // reported once, when the cache was filled
    }
    if (cached.state == CachedClass::Found) {
        // m_ownsClass stays false here, which keeps release() from deleting the cache's global
        // reference as a local one.
        m_class = cached.cls;
    } else {
        m_class = m_env->FindClass(classPath);
        m_ownsClass = true;
        if (m_env->ExceptionCheck()) {
            if (const auto error = describeUnlessMissingClass(m_env)) {
                logWarning("jni: looking up %s threw %s (cleared)", classPath, error->c_str());
            }
            release();
            return;
        }
    }
    if (!m_class) {
        return;
    }
    m_method = m_env->GetStaticMethodID(m_class, name, signature);
    if (m_env->ExceptionCheck()) {
        if (const auto error = clearPendingException(m_env, Absence::MissingMethod)) {
            logWarning("jni: looking up %s%s threw %s (cleared)", m_label.c_str(), signature, error->c_str());
        }
        // A null method ID is what makes the object test false, whatever the reason for the
        // failure.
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
    // m_class is null after the first release, so the destructor may run this again after a failed
    // lookup; with no environment it was never set, so m_env is not touched.
    if (m_class && m_ownsClass) {
        m_env->DeleteLocalRef(m_class);
    }
    m_class = nullptr;
}

bool StaticMethod::clearCallException() {
    // Nothing is quiet here: a NoSuchMethodError thrown inside the called method is logged, unlike
    // one from the lookup.
    const auto thrown = clearPendingException(m_env);
    m_threw = thrown.has_value();
    if (m_threw) {
        logWarning("jni: %s threw %s (cleared)", m_label.c_str(), thrown->c_str());
    }
    return m_threw;
}

} // namespace engine::jni
