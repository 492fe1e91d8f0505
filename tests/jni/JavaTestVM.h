#pragma once

#include <jni.h>

#include <gtest/gtest.h>

#include <string>

namespace katest {

// The Java VM of this test process, embedded on first use with the test's class path
// (KA_JAVA_CLASS_PATH) and JNI checking on (-Xcheck:jni). Java then loads the game's library
// (System.loadLibrary, the game being linked into the executable), whose load entry hands the
// VM to the bridge and caches its classes. A VM cannot be made twice in one process, so every
// test of the executable shares it; it is never destroyed.
JavaVM* javaVM();
JNIEnv* javaEnv();
// What the library's load entry logged (a missing class is reported there, once).
const std::string& loadLog();

// What the VM printed since the last call (its JNI warnings among it): every line of the VM's
// own output goes through a hook into this buffer, and on to stderr.
std::string takeVmOutput();

// The live local references of the current local frame of this thread, as the JNI harness
// counts them (JniHarness.h).
int liveLocalReferences();

// The base of every fixture that talks to the VM: each test runs in a local frame of its own
// and fails when it leaves a Java exception pending, makes the VM print a warning, or when the
// JNI harness finds a local reference alive in its frame, a global reference or string
// characters not given back, a thread that ended attached, or a static call of the wrong type.
class JniTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int m_references = 0; // live in the frame when the test began
    long m_globalReferences = 0;
    long m_heldChars = 0;
    long m_threads = 0;
};

// Static fields and methods of the test's Java classes ("org/ka2048/game/Ads"), found through
// the bridge's class cache.
void setStaticBoolean(const char* classPath, const char* field, bool value);
void setStaticLong(const char* classPath, const char* field, jlong value);
void setStaticString(const char* classPath, const char* field, const char* value);
std::u16string getStaticStringUtf16(const char* classPath, const char* field);
// Calls a static String-returning method without arguments and converts the result to UTF-8.
std::string callStaticString(const char* classPath, const char* method);
void callStaticVoid(const char* classPath, const char* method);
void callStaticVoid(const char* classPath, const char* method, jint a, jint b);
void callStaticVoid(const char* classPath, const char* method, const char* text);

// Fails the current test when a Java exception is pending (and clears it).
void expectNoJavaException();

} // namespace katest
