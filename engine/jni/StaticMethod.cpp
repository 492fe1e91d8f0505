#include "engine/jni/StaticMethod.h"

#include "engine/base/Log.h"
#include "engine/jni/JniEnv.h"

namespace engine::jni {

namespace {

// FindClass and GetStaticMethodID leave NoClassDefFoundError / NoSuchMethodError pending;
// any further JNI call with an exception pending is illegal, so it must go.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

} // namespace

StaticMethod::StaticMethod(const char* classPath, const char* name, const char* signature) {
    m_env = engine::jni::getEnv();
    if (!m_env) {
        return;
    }
    m_class = m_env->FindClass(classPath);
    if (clearPendingException(m_env) || !m_class) {
        m_class = nullptr;
        return;
    }
    m_method = m_env->GetStaticMethodID(m_class, name, signature);
    if (clearPendingException(m_env)) {
        m_method = nullptr;
        return;
    }
    if (m_method) {
        m_label = std::string(classPath) + "." + name;
    }
}

StaticMethod::~StaticMethod() {
    if (m_class) {
        m_env->DeleteLocalRef(m_class);
    }
}

bool StaticMethod::clearCallException() {
    m_threw = clearPendingException(m_env);
    if (!m_threw) {
        return false;
    }
    logWarning("jni: %s threw a Java exception (cleared)", m_label.c_str());
    return true;
}

} // namespace engine::jni
