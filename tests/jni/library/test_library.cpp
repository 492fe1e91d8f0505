// libka2048.so as the app loads it: a JVM embedded here loads it through Java's
// System.loadLibrary (AppActivity's static block), and the only way in is what it exports. This
// executable links no library of the game, so nothing of the game runs unless the VM found it
// in the shared library.
#include "JniHarness.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";

JNIEnv* javaEnv() {
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + KA_JAVA_CLASS_PATH;
        std::string libraryPath = std::string("-Djava.library.path=") + KA_LIBRARY_DIR;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>(libraryPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&katest::jniharness::vmPrintf)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        JavaVM* vm = nullptr;
        void* made = nullptr;
        if (JNI_CreateJavaVM(&vm, &made, &args) != JNI_OK) {
            std::fprintf(stderr, "could not create the Java VM\n");
            std::abort();
        }
        katest::jniharness::install(vm);
        return static_cast<JNIEnv*>(made);
    }();
    return env;
}

// The description of the pending Java exception (cleared), or "" when none is pending.
std::string takeJavaException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown == nullptr) {
        return {};
    }
    env->ExceptionClear();
    jclass type = env->FindClass("java/lang/Throwable");
    auto text = static_cast<jstring>(
        env->CallObjectMethod(thrown, env->GetMethodID(type, "toString", "()Ljava/lang/String;")));
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string description = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
    return description;
}

// Calls a static method of AppActivity; "" when it returned, else what it threw.
std::string callActivity(const char* method, const char* signature, const char* argument = nullptr) {
    JNIEnv* env = javaEnv();
    jclass activity = env->FindClass(kAppActivity);
    if (activity == nullptr) {
        return takeJavaException(env);
    }
    jmethodID id = env->GetStaticMethodID(activity, method, signature);
    if (id == nullptr) {
        env->DeleteLocalRef(activity);
        return takeJavaException(env);
    }
    jstring text = argument != nullptr ? env->NewStringUTF(argument) : nullptr;
    if (text != nullptr) {
        env->CallStaticVoidMethod(activity, id, text);
        env->DeleteLocalRef(text);
    } else {
        env->CallStaticVoidMethod(activity, id);
    }
    env->DeleteLocalRef(activity);
    return takeJavaException(env);
}

// Each test also fails when the JNI harness finds something not given back or a call of the
// wrong type, in the library's code or the test's.
class SharedLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // AppActivity's first use runs its static block: System.loadLibrary("ka2048").
        ASSERT_EQ(callActivity("takeCalls", "()Ljava/lang/String;"), "");
        katest::jniharness::takeVmOutput();
        katest::jniharness::takeFaults();
        m_globals = katest::jniharness::liveGlobalReferences();
        m_chars = katest::jniharness::heldStringChars();
        m_threads = katest::jniharness::liveThreads();
    }
    void TearDown() override {
        EXPECT_EQ(katest::jniharness::takeVmOutput(), "") << "the Java VM warned during the test";
        EXPECT_EQ(katest::jniharness::takeFaults(), "");
        EXPECT_EQ(katest::jniharness::liveGlobalReferences(), m_globals);
        EXPECT_EQ(katest::jniharness::heldStringChars(), m_chars);
        EXPECT_EQ(katest::jniharness::liveThreadsSettled(m_threads), m_threads);
    }

private:
    long m_globals = 0;
    long m_chars = 0;
    long m_threads = 0;
};

TEST_F(SharedLibraryTest, JavaLoadedThisLibraryWhichExportsOnlyItsEntries) {
    const std::string path = std::string(KA_LIBRARY_DIR) + "/libka2048.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the VM did not load " << path;
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    EXPECT_NE(dlsym(library, "Java_org_ka2048_game_AppActivity_videoAdSucc"), nullptr);
    // Nothing of the game's C++ is reachable from outside (jniInteraction::showBanner()).
    EXPECT_EQ(dlsym(library, "_ZN14jniInteraction10showBannerEv"), nullptr);
    dlclose(library);
}

// No game runs in this process, so each native method finds no game to post to and drops its
// work; the call itself must bind (no UnsatisfiedLinkError) and return, on Java's main thread
// and on others, several at once.
TEST_F(SharedLibraryTest, EveryNativeMethodBindsAndReturnsFromAnyJavaThread) {
    EXPECT_EQ(callActivity("fireShowExitGame", "()V"), "");
    EXPECT_EQ(callActivity("fireVideoAdSucc", "()V"), "");
    for (const char* callback : {"showExitGame", "videoAdSucc", "awardCallBack"}) {
        EXPECT_EQ(callActivity("fireOnThread", "(Ljava/lang/String;)V", callback), "") << callback;
        EXPECT_EQ(callActivity("fireOnThreads", "(Ljava/lang/String;)V", callback), "") << callback;
    }
}

} // namespace
