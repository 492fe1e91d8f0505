/*
 * Converts between UTF-8 and Java strings by way of UTF-16, whose char16_t buffers can be passed
 * as jchar because the two have the same size.
 */
#include "engine/jni/JavaString.h"

#include "engine/jni/Utf16.h"

namespace engine::jni {

JavaString::JavaString(JNIEnv* env, std::string_view utf8) : m_env(env) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a zero character inside the text does not cut the string
    // short.
    m_string = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (!m_string && env->ExceptionCheck()) {
        env->ExceptionClear(); // OutOfMemoryError: the call goes on with a null string
    }
}

JavaString::~JavaString() {
    if (m_string) {
        m_env->DeleteLocalRef(m_string);
    }
}

std::string JavaString::toUtf8(JNIEnv* env, jstring string) {
    if (!string) {
        return {};
    }
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    // The view borrows the VM's buffer, so the conversion has to finish before the release below.
    std::string text = utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length)));
    env->ReleaseStringChars(string, chars);
    return text;
}

} // namespace engine::jni
