#include "JniHarness.h"

#include <jvmti.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace katest::jniharness {

namespace {

const JNINativeInterface_* g_vm = nullptr; // the VM's own table, called by every wrapper
JNINativeInterface_ g_table;                // ours

std::atomic<long> g_globals{0};
std::atomic<long> g_chars{0};
std::atomic<long> g_threads{0};

struct LocalCount {
    int live = 0;
    std::vector<int> frames; // the live count of each enclosing frame
};
thread_local LocalCount t_locals;

// A call's result: a reference (counted when not null) or a plain value.
template <class T> T made(T result) {
    if constexpr (std::is_pointer_v<T>) {
        if (result != nullptr) {
            ++t_locals.live;
        }
    }
    return result;
}

// Each static method looked up: its "name signature" and the return type's first character.
std::mutex g_mutex;
std::map<jmethodID, std::string> g_methods;
std::string g_faults;

void checkReturnType(jmethodID method, char called, const char* call) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_methods.find(method);
    if (it == g_methods.end()) {
        return;
    }
    const std::string& signature = it->second;
    char returned = signature[signature.find(')') + 1];
    if (returned == '[') {
        returned = 'L';
    }
    if (returned != called) {
        g_faults += std::string(call) + " called on " + signature + "\n";
    }
}

// --- local references ---
jclass JNICALL findClass(JNIEnv* env, const char* name) {
    return made(g_vm->FindClass(env, name));
}
jclass JNICALL getSuperclass(JNIEnv* env, jclass cls) {
    return made(g_vm->GetSuperclass(env, cls));
}
jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    return made(g_vm->ExceptionOccurred(env));
}
jobject JNICALL newLocalRef(JNIEnv* env, jobject ref) {
    return made(g_vm->NewLocalRef(env, ref));
}
void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    if (ref != nullptr) {
        --t_locals.live;
    }
    g_vm->DeleteLocalRef(env, ref);
}
jint JNICALL pushLocalFrame(JNIEnv* env, jint capacity) {
    const jint result = g_vm->PushLocalFrame(env, capacity);
    if (result == JNI_OK) {
        t_locals.frames.push_back(t_locals.live);
        t_locals.live = 0;
    }
    return result;
}
jobject JNICALL popLocalFrame(JNIEnv* env, jobject result) {
    jobject kept = g_vm->PopLocalFrame(env, result);
    if (!t_locals.frames.empty()) {
        t_locals.live = t_locals.frames.back();
        t_locals.frames.pop_back();
    }
    return made(kept);
}
jobject JNICALL allocObject(JNIEnv* env, jclass cls) {
    return made(g_vm->AllocObject(env, cls));
}
jobject JNICALL newObjectV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {
    return made(g_vm->NewObjectV(env, cls, method, args));
}
jobject JNICALL newObjectA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return made(g_vm->NewObjectA(env, cls, method, args));
}
jclass JNICALL getObjectClass(JNIEnv* env, jobject object) {
    return made(g_vm->GetObjectClass(env, object));
}
jobject JNICALL callObjectMethodV(JNIEnv* env, jobject object, jmethodID method, va_list args) {
    return made(g_vm->CallObjectMethodV(env, object, method, args));
}
jobject JNICALL callObjectMethodA(JNIEnv* env, jobject object, jmethodID method, const jvalue* args) {
    return made(g_vm->CallObjectMethodA(env, object, method, args));
}
jobject JNICALL getObjectField(JNIEnv* env, jobject object, jfieldID field) {
    return made(g_vm->GetObjectField(env, object, field));
}
jobject JNICALL getStaticObjectField(JNIEnv* env, jclass cls, jfieldID field) {
    return made(g_vm->GetStaticObjectField(env, cls, field));
}
jstring JNICALL newString(JNIEnv* env, const jchar* chars, jsize length) {
    return made(g_vm->NewString(env, chars, length));
}
jstring JNICALL newStringUtf(JNIEnv* env, const char* chars) {
    return made(g_vm->NewStringUTF(env, chars));
}
jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass cls, jobject initial) {
    return made(g_vm->NewObjectArray(env, length, cls, initial));
}
jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    return made(g_vm->GetObjectArrayElement(env, array, index));
}

// --- global references ---
jobject JNICALL newGlobalRef(JNIEnv* env, jobject ref) {
    jobject global = g_vm->NewGlobalRef(env, ref);
    if (global != nullptr) {
        ++g_globals;
    }
    return global;
}
void JNICALL deleteGlobalRef(JNIEnv* env, jobject ref) {
    if (ref != nullptr) {
        --g_globals;
    }
    g_vm->DeleteGlobalRef(env, ref);
}

// --- string characters ---
const jchar* JNICALL getStringChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    const jchar* chars = g_vm->GetStringChars(env, string, isCopy);
    if (chars != nullptr) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringChars(JNIEnv* env, jstring string, const jchar* chars) {
    --g_chars;
    g_vm->ReleaseStringChars(env, string, chars);
}
const char* JNICALL getStringUtfChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    const char* chars = g_vm->GetStringUTFChars(env, string, isCopy);
    if (chars != nullptr) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringUtfChars(JNIEnv* env, jstring string, const char* chars) {
    --g_chars;
    g_vm->ReleaseStringUTFChars(env, string, chars);
}
const jchar* JNICALL getStringCritical(JNIEnv* env, jstring string, jboolean* isCopy) {
    const jchar* chars = g_vm->GetStringCritical(env, string, isCopy);
    if (chars != nullptr) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringCritical(JNIEnv* env, jstring string, const jchar* chars) {
    --g_chars;
    g_vm->ReleaseStringCritical(env, string, chars);
}

// --- static calls against their signatures ---
jmethodID JNICALL getStaticMethodId(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = g_vm->GetStaticMethodID(env, cls, name, signature);
    if (method != nullptr) {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_methods[method] = std::string(name) + " " + signature;
    }
    return method;
}

// CallStatic<T>MethodV and A for one T (its signature letter), and the variadic form on top.
#define KA_STATIC_CALL(T, JType, letter)                                                               \
    JType JNICALL callStatic##T##MethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {         \
        checkReturnType(method, letter, "CallStatic" #T "Method");                                          \
        return made(g_vm->CallStatic##T##MethodV(env, cls, method, args));                                  \
    }                                                                                                        \
    JType JNICALL callStatic##T##MethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {   \
        checkReturnType(method, letter, "CallStatic" #T "Method");                                          \
        return made(g_vm->CallStatic##T##MethodA(env, cls, method, args));                                  \
    }                                                                                                        \
    JType JNICALL callStatic##T##Method(JNIEnv* env, jclass cls, jmethodID method, ...) {                   \
        va_list args;                                                                                        \
        va_start(args, method);                                                                              \
        JType result = callStatic##T##MethodV(env, cls, method, args);                                      \
        va_end(args);                                                                                        \
        return result;                                                                                       \
    }

KA_STATIC_CALL(Boolean, jboolean, 'Z')
KA_STATIC_CALL(Int, jint, 'I')
KA_STATIC_CALL(Long, jlong, 'J')
KA_STATIC_CALL(Object, jobject, 'L')
#undef KA_STATIC_CALL

void JNICALL callStaticVoidMethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {
    checkReturnType(method, 'V', "CallStaticVoidMethod");
    g_vm->CallStaticVoidMethodV(env, cls, method, args);
}
void JNICALL callStaticVoidMethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    checkReturnType(method, 'V', "CallStaticVoidMethod");
    g_vm->CallStaticVoidMethodA(env, cls, method, args);
}
void JNICALL callStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    callStaticVoidMethodV(env, cls, method, args);
    va_end(args);
}

// --- threads ---
void JNICALL threadStart(jvmtiEnv* /*jvmti*/, JNIEnv* /*env*/, jthread /*thread*/) {
    ++g_threads;
}
void JNICALL threadEnd(jvmtiEnv* /*jvmti*/, JNIEnv* /*env*/, jthread /*thread*/) {
    --g_threads;
}

void fail(const char* what) {
    std::fprintf(stderr, "JNI harness: %s\n", what);
    std::abort();
}

} // namespace

void install(JavaVM* vm) {
    static std::once_flag once;
    std::call_once(once, [vm] {
        jvmtiEnv* jvmti = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) {
            fail("the VM offers no JVMTI environment");
        }
        jniNativeInterface* own = nullptr;
        if (jvmti->GetJNIFunctionTable(&own) != JVMTI_ERROR_NONE) {
            fail("GetJNIFunctionTable failed");
        }
        // A copy of the VM's table, kept for the life of the process: every wrapper calls it.
        g_vm = new JNINativeInterface_(*own);
        jvmti->Deallocate(reinterpret_cast<unsigned char*>(own));
        g_table = *g_vm;
        g_table.FindClass = findClass;
        g_table.GetSuperclass = getSuperclass;
        g_table.ExceptionOccurred = exceptionOccurred;
        g_table.NewLocalRef = newLocalRef;
        g_table.DeleteLocalRef = deleteLocalRef;
        g_table.PushLocalFrame = pushLocalFrame;
        g_table.PopLocalFrame = popLocalFrame;
        g_table.AllocObject = allocObject;
        g_table.NewObjectV = newObjectV;
        g_table.NewObjectA = newObjectA;
        g_table.GetObjectClass = getObjectClass;
        g_table.CallObjectMethodV = callObjectMethodV;
        g_table.CallObjectMethodA = callObjectMethodA;
        g_table.GetObjectField = getObjectField;
        g_table.GetStaticObjectField = getStaticObjectField;
        g_table.NewString = newString;
        g_table.NewStringUTF = newStringUtf;
        g_table.NewObjectArray = newObjectArray;
        g_table.GetObjectArrayElement = getObjectArrayElement;
        g_table.NewGlobalRef = newGlobalRef;
        g_table.DeleteGlobalRef = deleteGlobalRef;
        g_table.GetStringChars = getStringChars;
        g_table.ReleaseStringChars = releaseStringChars;
        g_table.GetStringUTFChars = getStringUtfChars;
        g_table.ReleaseStringUTFChars = releaseStringUtfChars;
        g_table.GetStringCritical = getStringCritical;
        g_table.ReleaseStringCritical = releaseStringCritical;
        g_table.GetStaticMethodID = getStaticMethodId;
        g_table.CallStaticVoidMethod = callStaticVoidMethod;
        g_table.CallStaticVoidMethodV = callStaticVoidMethodV;
        g_table.CallStaticVoidMethodA = callStaticVoidMethodA;
        g_table.CallStaticBooleanMethod = callStaticBooleanMethod;
        g_table.CallStaticBooleanMethodV = callStaticBooleanMethodV;
        g_table.CallStaticBooleanMethodA = callStaticBooleanMethodA;
        g_table.CallStaticIntMethod = callStaticIntMethod;
        g_table.CallStaticIntMethodV = callStaticIntMethodV;
        g_table.CallStaticIntMethodA = callStaticIntMethodA;
        g_table.CallStaticLongMethod = callStaticLongMethod;
        g_table.CallStaticLongMethodV = callStaticLongMethodV;
        g_table.CallStaticLongMethodA = callStaticLongMethodA;
        g_table.CallStaticObjectMethod = callStaticObjectMethod;
        g_table.CallStaticObjectMethodV = callStaticObjectMethodV;
        g_table.CallStaticObjectMethodA = callStaticObjectMethodA;
        if (jvmti->SetJNIFunctionTable(&g_table) != JVMTI_ERROR_NONE) {
            fail("SetJNIFunctionTable failed");
        }
        jvmtiEventCallbacks callbacks{};
        callbacks.ThreadStart = threadStart;
        callbacks.ThreadEnd = threadEnd;
        if (jvmti->SetEventCallbacks(&callbacks, sizeof callbacks) != JVMTI_ERROR_NONE ||
            jvmti->SetEventNotificationMode(JVMTI_ENABLE, JVMTI_EVENT_THREAD_START, nullptr) != JVMTI_ERROR_NONE ||
            jvmti->SetEventNotificationMode(JVMTI_ENABLE, JVMTI_EVENT_THREAD_END, nullptr) != JVMTI_ERROR_NONE) {
            fail("the thread events cannot be had");
        }
    });
}

int liveLocalReferences() {
    return t_locals.live;
}

long liveGlobalReferences() {
    return g_globals.load();
}

long heldStringChars() {
    return g_chars.load();
}

long liveThreads() {
    return g_threads.load();
}

std::string takeFaults() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::string faults;
    faults.swap(g_faults);
    return faults;
}

} // namespace katest::jniharness
