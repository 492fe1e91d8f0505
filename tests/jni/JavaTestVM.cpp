#include "JavaTestVM.h"

#include "engine/jni/JavaString.h"
#include "engine/jni/JniEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

// The test classes load the game with System.loadLibrary("ka2048"), as the app does on the
// phone. Here the game is linked into the test executable itself; exporting this entry makes
// the VM take the executable for that library and bind the native methods by their JNI names.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_ka2048(JavaVM* /*vm*/, void* /*reserved*/) {
    return JNI_VERSION_1_8;
}

namespace katest {

namespace {

JavaVM* createVM() {
    std::string classPath = std::string("-Djava.class.path=") + KA_JAVA_CLASS_PATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Leave SIGINT, SIGTERM and friends to the test process.
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "could not create the Java VM\n");
        std::abort();
    }
    return vm;
}

// A test class the fixture cannot do without: its absence ends the process with a message.
jclass findClass(const char* classPath) {
    jclass cls = javaEnv()->FindClass(classPath);
    if (!cls) {
        javaEnv()->ExceptionDescribe();
        std::fprintf(stderr, "Java test class %s not found on %s\n", classPath, KA_JAVA_CLASS_PATH);
        std::abort();
    }
    return cls;
}

} // namespace

JavaVM* javaVM() {
    static JavaVM* vm = [] {
        JavaVM* created = createVM();
        engine::jni::setJavaVM(created);
        return created;
    }();
    return vm;
}

JNIEnv* javaEnv() {
    javaVM();
    return engine::jni::getEnv();
}

void setStaticBoolean(const char* classPath, const char* field, bool value) {
    JNIEnv* env = javaEnv();
    jclass cls = findClass(classPath);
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
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "(II)V"), a, b);
    expectNoJavaException();
    env->DeleteLocalRef(cls);
}

void expectNoJavaException() {
    JNIEnv* env = engine::jni::getEnv();
    if (env && env->ExceptionCheck()) {
        env->ExceptionDescribe(); // prints and clears
        ADD_FAILURE() << "a Java exception is pending";
    }
}

} // namespace katest
