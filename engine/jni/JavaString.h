#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

// A Java string made from UTF-8 text, owned for the scope of a call: its local reference is
// released when the object goes.
//
// Built from UTF-16 with NewString, not with NewStringUTF: the latter expects Java's modified
// UTF-8, in which characters outside the Basic Multilingual Plane (emoji) are surrogate pairs,
// so ordinary 4-byte UTF-8 sequences would arrive mangled.
class JavaString {
public:
    JavaString(JNIEnv* env, std::string_view utf8);
    ~JavaString();
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;

    // Null only when the VM could not allocate the string.
    jstring get() const { return m_string; }

    // The text of a Java string as UTF-8 (read through GetStringChars); empty for null.
    static std::string toUtf8(JNIEnv* env, jstring string);

private:
    JNIEnv* m_env;
    jstring m_string = nullptr;
};

} // namespace engine::jni
