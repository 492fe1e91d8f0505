/*
 * Starts one Java VM for the test process on first use and loads the game's bridge into it from
 * the Java side, so that the bridge receives the VM through its normal load entry. The helpers
 * that read and write static fields or call static methods all obtain their environment through
 * that lazy start and turn a pending Java exception into a test failure. The fixture takes counts
 * of references, string characters and threads before a test and compares them afterwards.
 * Failures during start-up, or a missing test class, abort the process.
 */
#include "JavaTestVM.h"
#include "JniHarness.h"

#include "jniLoad.h"

#include "engine/base/Log.h"
#include "engine/jni/ClassCache.h"
#include "engine/jni/JavaString.h"
#include "engine/jni/JniEnv.h"
#include "engine/jni/PendingException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

// The test classes load the game with System.loadLibrary("ka2048"), as the app does on the
// phone. Here the game is linked into the test executable itself; exporting this entry makes
// the VM take the executable for that library (a library linked in statically) and call it as
// it calls JNI_OnLoad of libka2048.so: the VM reaches the bridge only through it.
// NOLINTNEXTLINE(readability-identifier-naming): the name the VM looks up for the library
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_ka2048(JavaVM* vm, void* /*reserved*/) {
    const jint version = jniOnLoad(vm);
    // A library linked in statically must report at least JNI 1.8 or the VM rejects it, so a lower
    // version such as 1.6 is raised. JNI_ERR is passed on first: it is negative, and the maximum
    // would turn a failed load into success.
    return version == JNI_ERR ? JNI_ERR : std::max(version, jint{JNI_VERSION_1_8});
}

namespace katest {

namespace {

JavaVM* createVM() {
    // The option below keeps only a pointer into this string, so it has to live until the VM has
    // been created.
    std::string classPath = std::string("-Djava.class.path=") + KA_JAVA_LOADER_PATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Leave SIGINT, SIGTERM and friends to the test process.
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jniharness::vmPrintf)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the VM does not know makes creation fail, so the JNI checks cannot be dropped
    // silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "could not create the Java VM\n");
        std::abort();
    }
    return vm;
}

// A test class the fixture cannot do without (a local reference): its absence ends the process
// with a message. The app's classes are not on the class path, so it takes them from the
// bridge's cache, as the bridge does.
jclass findClass(const char* classPath) {
    const engine::jni::ClassLookup cached = engine::jni::cachedClass(classPath);
    // Callers delete what they get, so they are given a new local reference and the cache's own
    // reference stays untouched.
    jclass cls = cached.cls != nullptr ? static_cast<jclass>(javaEnv()->NewLocalRef(cached.cls)) : nullptr;
    if (!cls) {
        javaEnv()->ExceptionDescribe();
        std::fprintf(stderr, "Java test class %s not found on %s\n", classPath, KA_JAVA_CLASS_PATH);
        std::abort();
    }
    return cls;
}

// Filled once, while the VM starts; loadLog() forces that start before reading it.
std::string g_loadLog;

// Loads the app's classes in a class loader of their own and the game's library from one of them
// (org.ka2048.test.GameLibrary), which runs its load entry; what the entry logged is kept for
// loadLog().
void loadGameLibrary(JavaVM* vm, JNIEnv* env) {
    engine::setLogCaptureEnabled(true);
    // Throws away anything captured earlier, so the text taken after the load holds only what the
    // load logged.
    engine::takeLogCapture();
    // Uses the given environment and not findClass(): that helper goes through javaVM(), whose
    // static is still being initialised while this runs, and it must not be re-entered.
    jclass loader = env->FindClass("org/ka2048/test/GameLibrary");
    jmethodID load =
        loader != nullptr ? env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V") : nullptr;
    if (load != nullptr) {
        jstring classDir = env->NewStringUTF(KA_JAVA_CLASS_PATH);
        env->CallStaticVoidMethod(loader, load, classDir);
        env->DeleteLocalRef(classDir);
    }
    // Covers both a class or method that was not found and an exception thrown by the load itself.
    if (env->ExceptionCheck() || load == nullptr) {
        env->ExceptionDescribe();
        std::fprintf(stderr, "could not load the game's library through the Java side\n");
        std::abort();
    }
    env->DeleteLocalRef(loader);
    g_loadLog = engine::takeLogCapture();
    engine::setLogCaptureEnabled(false);
    // The bridge learns the VM only from its load entry, so a mismatch means the entry did not run
    // as expected.
    if (engine::jni::getJavaVM() != vm) {
        std::fprintf(stderr, "the library's load entry did not hand the VM to the bridge\n");
        std::abort();
    }
}

} // namespace

// The static's initialiser runs once, even if several threads arrive together. The harness is
// installed before the environment is fetched, so the library load already happens with it in
// place.
JavaVM* javaVM() {
    static JavaVM* vm = [] {
        JavaVM* created = createVM();
        jniharness::install(created);
        void* env = nullptr;
        created->GetEnv(&env, JNI_VERSION_1_8);
        loadGameLibrary(created, static_cast<JNIEnv*>(env));
        return created;
    }();
    return vm;
}

const std::string& loadLog() {
    javaVM();
    return g_loadLog;
}

// A JNIEnv belongs to one thread, so it is asked for on each call and not stored.
JNIEnv* javaEnv() {
    javaVM();
    return engine::jni::getEnv();
}

void setStaticBoolean(const char* classPath, const char* field, bool value) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    // The signature must match the Java field's type: Z is boolean, and further down J is long,
    // since L begins a class name.
    env->SetStaticBooleanField(cls, env->GetStaticFieldID(cls, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(cls);
    expectNoJavaException();
}

void setStaticLong(const char* classPath, const char* field, jlong value) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    env->SetStaticLongField(cls, env->GetStaticFieldID(cls, field, "J"), value);
    env->DeleteLocalRef(cls);
    expectNoJavaException();
}

void setStaticString(const char* classPath, const char* field, const char* value) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    // A null value is stored as Java null, not as an empty string.
    jstring text = value != nullptr ? env->NewStringUTF(value) : nullptr;
    env->SetStaticObjectField(cls, env->GetStaticFieldID(cls, field, "Ljava/lang/String;"), text);
    if (text != nullptr) {
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(cls);
    expectNoJavaException();
}

// Copies the raw UTF-16 units, so lone surrogates and embedded zeros arrive unchanged. A null
// field and an empty string both give an empty result.
std::u16string getStaticStringUtf16(const char* classPath, const char* field) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    auto text = static_cast<jstring>(
        env->GetStaticObjectField(cls, env->GetStaticFieldID(cls, field, "Ljava/lang/String;")));
    std::u16string result;
    if (text) {
        const jchar* chars = env->GetStringChars(text, nullptr);
        result.assign(reinterpret_cast<const char16_t*>(chars),
                      static_cast<std::size_t>(env->GetStringLength(text)));
        env->ReleaseStringChars(text, chars);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(cls);
    expectNoJavaException();
    return result;
}

std::string callStaticString(const char* classPath, const char* method) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    auto text = static_cast<jstring>(
        env->CallStaticObjectMethod(cls, env->GetStaticMethodID(cls, method, "()Ljava/lang/String;")));
    // Checked before the conversion because most JNI calls are not allowed while an exception is
    // pending; the check also clears it.
    expectNoJavaException();
    std::string result = engine::jni::JavaString::toUtf8(env, text);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return result;
}

void callStaticVoid(const char* classPath, const char* method) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "()V"));
    expectNoJavaException();
    env->DeleteLocalRef(cls);
}

void callStaticVoid(const char* classPath, const char* method, jint a, jint b) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    // The signature picks the overload, so methods sharing a name are told apart by their
    // parameters.
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "(II)V"), a, b);
    expectNoJavaException();
    env->DeleteLocalRef(cls);
}

void callStaticVoid(const char* classPath, const char* method, const char* text) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
    // JNI reads this as modified UTF-8, which differs from plain UTF-8 for embedded zeros and for
    // characters beyond U+FFFF.
    jstring jtext = env->NewStringUTF(text);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "(Ljava/lang/String;)V"), jtext);
    expectNoJavaException();
    env->DeleteLocalRef(jtext);
    env->DeleteLocalRef(cls);
}

void expectNoJavaException() {
    // Asks the bridge directly and not javaEnv(), so a check made with no environment returns
    // quietly and does not start a VM.
    JNIEnv* env = engine::jni::getEnv();
    if (env == nullptr) {
        return;
    }
    if (const auto pending = engine::jni::clearPendingException(env)) {
        ADD_FAILURE() << "a Java exception is pending: " << *pending;
    }
}

std::string takeVmOutput() {
    return jniharness::takeVmOutput();
}

int liveLocalReferences() {
    javaVM();
    return jniharness::liveLocalReferences();
}

void JniTest::SetUp() {
    JNIEnv* env = javaEnv();
    // Output and faults left from earlier work are dropped, so the test answers only for its own.
    takeVmOutput();
    jniharness::takeFaults();
    // The frame is pushed before the counting, so the baseline and the count at the end are both
    // taken inside it.
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    m_references = liveLocalReferences();
    m_globalReferences = jniharness::liveGlobalReferences();
    m_heldChars = jniharness::heldStringChars();
    m_threads = jniharness::liveThreads();
}

void JniTest::TearDown() {
    // Runs first so that an exception left by the test is reported and cleared before further JNI
    // work.
    expectNoJavaException();
    const std::string output = takeVmOutput();
    EXPECT_EQ(output, "") << "the Java VM warned during the test";
    EXPECT_EQ(jniharness::takeFaults(), "") << "JNI calls that do not fit what they call";
    // Compared before the frame is popped, because popping frees every local reference in it and
    // would hide a leak: 3 at the start and 4 here means one was not deleted.
    EXPECT_EQ(liveLocalReferences(), m_references) << "local references left alive in the test's frame";
    EXPECT_EQ(jniharness::liveGlobalReferences(), m_globalReferences)
        << "global references made and not deleted";
    EXPECT_EQ(jniharness::heldStringChars(), m_heldChars) << "string characters got and not released";
    EXPECT_EQ(jniharness::liveThreadsSettled(m_threads), m_threads)
        << "threads that ended still attached to the VM";
    // Null means that no reference is carried over to the outer frame.
    javaEnv()->PopLocalFrame(nullptr);
    takeVmOutput();
}

} // namespace katest
