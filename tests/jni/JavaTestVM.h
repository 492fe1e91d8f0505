#pragma once

#include <jni.h>

#include <string>

namespace katest {

// The Java VM of this test process, embedded on first use with the test's class path
// (KA_JAVA_CLASS_PATH) and JNI checking on, and handed to the engine's bridge. A VM cannot be
// made twice in one process, so every test of the executable shares it; it is never destroyed.
JavaVM* javaVM();
JNIEnv* javaEnv();

// Static fields and methods of the test's Java classes ("org/ka2048/game/Ads").
void setStaticBoolean(const char* classPath, const char* field, bool value);
void setStaticLong(const char* classPath, const char* field, jlong value);
std::u16string getStaticStringUtf16(const char* classPath, const char* field);
// Calls a static String-returning method without arguments and converts the result to UTF-8.
std::string callStaticString(const char* classPath, const char* method);
void callStaticVoid(const char* classPath, const char* method);
void callStaticVoid(const char* classPath, const char* method, jint a, jint b);

// Fails the current test when a Java exception is pending (and clears it).
void expectNoJavaException();

} // namespace katest
