/*
 * Takes the pending Java exception off the environment and turns it into text, unless it is the
 * kind of absence the caller asked to keep quiet. The exception is cleared first, because the
 * class checks and the toString call make JNI calls that are not allowed while one is pending. The
 * helpers clear whatever they raise themselves, so a failure while examining an exception does not
 * replace it.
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
        // The result of a call that threw means nothing, so the exception check comes first and
        // the placeholder text stays.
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

bool isInstanceOf(JNIEnv* env, jobject thrown, const char* classPath) {
    jclass type = env->FindClass(classPath);
    if (type == nullptr) {
        // A failed lookup counts as no match, so the caller describes the exception instead of
        // hiding it.
        env->ExceptionClear();
        return false;
    }
    const bool is = env->IsInstanceOf(thrown, type) == JNI_TRUE;
    env->DeleteLocalRef(type);
    return is;
}

// Throwable.getCause() of `thrown`: a local reference, or null.
jobject causeOf(JNIEnv* env, jthrowable thrown) {
    jclass type = env->FindClass("java/lang/Throwable");
    if (type == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    jmethodID getCause = env->GetMethodID(type, "getCause", "()Ljava/lang/Throwable;");
    env->DeleteLocalRef(type);
    jobject cause = getCause != nullptr ? env->CallObjectMethod(thrown, getCause) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return cause;
}

// Looks one cause deep: a NoClassDefFoundError whose direct cause is a ClassNotFoundException
// counts as missing, while one with no cause does not.
bool isMissingClass(JNIEnv* env, jthrowable thrown) {
    constexpr const char* kNotFound = "java/lang/ClassNotFoundException";
    if (isInstanceOf(env, thrown, kNotFound)) {
        return true;
    }
    if (!isInstanceOf(env, thrown, "java/lang/NoClassDefFoundError")) {
        return false;
    }
    jobject cause = causeOf(env, thrown);
    const bool notFound = cause != nullptr && isInstanceOf(env, cause, kNotFound);
    if (cause != nullptr) {
        env->DeleteLocalRef(cause);
    }
    return notFound;
}

bool isAbsence(JNIEnv* env, jthrowable thrown, Absence quiet) {
    switch (quiet) {
    case Absence::None:
        return false;
    case Absence::MissingClass:
        return isMissingClass(env, thrown);
    case Absence::MissingMethod:
        return isInstanceOf(env, thrown, "java/lang/NoSuchMethodError");
    }
    return false;
}

} // namespace

std::optional<std::string> clearPendingException(JNIEnv* env, Absence quiet) {
    if (!env->ExceptionCheck()) {
        return std::nullopt;
    }
    // The local reference keeps the throwable reachable after ExceptionClear, so it has to be
    // taken before that call.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (thrown == nullptr) {
        return std::string("(no description)");
    }
    std::optional<std::string> text;
    if (!isAbsence(env, thrown, quiet)) {
        text = describe(env, thrown);
    }
    env->DeleteLocalRef(thrown);
    return text;
}

} // namespace engine::jni
