/*
 * Turns a pending Java exception into text. The exception is saved and cleared first, because
 * class lookups and method calls must not run while one is pending; only then is the saved object
 * compared with the quiet class and asked for its toString().
 */
#include "engine/jni/PendingException.h"

#include "engine/jni/JavaString.h"

namespace engine::jni {

namespace {

// Throwable.toString() of `thrown`, asked with no exception pending; "(no description)" when
// that fails too.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "(no description)";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
        auto string = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && string != nullptr) {
            text = JavaString::toUtf8(env, string);
        }
        env->ExceptionClear();
        if (string != nullptr) {
            env->DeleteLocalRef(string);
        }
    }
    // Covers a failed GetMethodID, which leaves its own exception pending and skips the block
    // above.
    env->ExceptionClear();
    env->DeleteLocalRef(type);
    return text;
}

bool isInstanceOf(JNIEnv* env, jthrowable thrown, const char* classPath) {
    jclass type = env->FindClass(classPath);
    if (type == nullptr) {
        // A class that cannot be found counts as no match, so the caller's exception is described
        // rather than silenced.
        env->ExceptionClear();
        return false;
    }
    const bool is = env->IsInstanceOf(thrown, type) == JNI_TRUE;
    env->DeleteLocalRef(type);
    return is;
}

} // namespace

std::optional<std::string> clearPendingException(JNIEnv* env, const char* quietClass) {
    if (!env->ExceptionCheck()) {
        return std::nullopt;
    }
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (thrown == nullptr) {
        return std::string("(no description)");
    }
    std::optional<std::string> text;
    // Subclasses of the quiet class match too, and leave the result empty.
    if (quietClass == nullptr || !isInstanceOf(env, thrown, quietClass)) {
        text = describe(env, thrown);
    }
    env->DeleteLocalRef(thrown);
    return text;
}

} // namespace engine::jni
