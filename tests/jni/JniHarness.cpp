/*
 * Counts JNI resources and checks static calls by standing between native code and the VM's
 * function table. install copies the VM's table to g_vm, fills g_table with wrappers in chosen
 * slots and has JVMTI swap it in; a wrapped call then forwards to g_vm and adjusts a counter when
 * its return address lies outside the JDK's libraries. Local references are counted per thread and
 * frame, the other counts are process-wide atomics, and static method IDs are kept with their
 * signatures under g_mutex. What the VM prints takes a separate path, through vmPrintf into a
 * buffer with its own lock.
 */
#include "JniHarness.h"

#include <jvmti.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace katest::jniharness {

namespace {

// Has to be a copy taken before SetJNIFunctionTable: a wrapper that called through the live table
// would reach itself again and recurse without end.
const JNINativeInterface_* g_vm = nullptr; // the VM's own table, called by every wrapper
JNINativeInterface_ g_table;               // ours

// Atomic and process-wide, because a global reference may be made on one thread and deleted on
// another. They start at zero whatever the VM already holds, so a reading means something against
// an earlier one.
std::atomic<long> g_globals{0};
std::atomic<long> g_chars{0};
std::atomic<long> g_threads{0};

// The count for one thread's current frame, with the counts of the outer frames set aside in a
// stack.
struct LocalCount {
    int live = 0;
    std::vector<int> frames; // the live count of each enclosing frame
};
// A local reference is valid only in the thread that made it, so each thread keeps its own count
// and needs no lock.
thread_local LocalCount t_locals;

// The JDK's own native code calls through the table too, and the VM frees what its native
// methods leave when they return; only calls from libraries outside the JDK are counted.
std::string g_jdkLibraries; // the folder of the JDK's libraries, with a slash at the end

std::string realPath(const char* path) {
    // With a null buffer, realpath allocates the result, which is why it is freed here. When the
    // path cannot be resolved the given one is used, and free(nullptr) does nothing.
    char* resolved = realpath(path, nullptr);
    std::string real = resolved != nullptr ? resolved : path;
    std::free(resolved);
    return real;
}

// Code the VM generates at run time (its stubs) lies in no library; ours always does.
bool fromOurCode(void* returnAddress) {
    // An address in no known library counts as not ours, so a call from generated code changes no
    // count.
    Dl_info info{};
    if (dladdr(returnAddress, &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    // One answer per library, by its real path (the VM may be reached through a link).
    thread_local std::map<void*, bool> known;
    // The cache is per thread and keyed by the library's load address: the lookup takes no lock,
    // and the path is resolved once per library and thread.
    const auto it = known.find(info.dli_fbase);
    if (it != known.end()) {
        return it->second;
    }
    // rfind with position 0 can match at the start alone, so this is a "starts with" test. With
    // "/jdk/lib/" as the folder, "/jdk/lib/server/libjvm.so" gives 0 and is not ours, while
    // "/home/tests/run" gives npos and is.
    const bool ours = realPath(info.dli_fname).rfind(g_jdkLibraries, 0) != 0;
    known.emplace(info.dli_fbase, ours);
    return ours;
}

// Whether the wrapper this is used in was called by our code.
#define KA_CALLED_BY_US fromOurCode(__builtin_return_address(0))

// A call's result: a reference (counted when not null and made by our code) or a plain value.
template <class T> T made(bool ours, T result) {
    // JNI references are pointer types, while jint, jlong and jboolean are arithmetic, so one
    // template serves both and leaves plain values uncounted.
    if constexpr (std::is_pointer_v<T>) {
        if (ours && result != nullptr) {
            ++t_locals.live;
        }
    }
    return result;
}

// Each static method looked up: its "name signature" and the return type's first character.
std::mutex g_mutex;
// Guarded by g_mutex together with g_faults. The lock is never held across a call into the VM,
// since Java code run by that call may come back through the table and need it.
std::map<jmethodID, std::string> g_methods;
std::string g_faults;

void checkReturnType(jmethodID method, char called, const char* call) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_methods.find(method);
    // An ID that was not looked up through our table has no known signature, so nothing can be
    // said about its call.
    if (it == g_methods.end()) {
        return;
    }
    const std::string& signature = it->second;
    // The return type follows the closing parenthesis: "title ()Ljava/lang/String;" yields 'L' and
    // "add (II)V" yields 'V'.
    char returned = signature[signature.find(')') + 1];
    // Arrays are objects to JNI and are returned by CallStaticObjectMethod, so "[I" is held to the
    // same letter as a class.
    if (returned == '[') {
        returned = 'L';
    }
    // A mismatch is noted and the call still goes ahead. CallStaticIntMethod on "ready ()Z"
    // compares 'I' with 'Z' and adds the line "CallStaticIntMethod called on ready ()Z".
    if (returned != called) {
        g_faults += std::string(call) + " called on " + signature + "\n";
    }
}

// --- local references ---
jclass JNICALL findClass(JNIEnv* env, const char* name) {
    // The return address has to be taken in the function that sits in the table; taken in a helper
    // it could point into this file instead of at the caller. A class that is not found gives null
    // and is not counted.
    return made(KA_CALLED_BY_US, g_vm->FindClass(env, name));
}
jclass JNICALL getSuperclass(JNIEnv* env, jclass cls) {
    return made(KA_CALLED_BY_US, g_vm->GetSuperclass(env, cls));
}
jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    // The throwable handed out is a local reference like any other, so looking at an exception
    // adds one that must be deleted.
    return made(KA_CALLED_BY_US, g_vm->ExceptionOccurred(env));
}
jobject JNICALL newLocalRef(JNIEnv* env, jobject ref) {
    // Counts references, not objects: a second reference to the same object adds one more to
    // delete.
    return made(KA_CALLED_BY_US, g_vm->NewLocalRef(env, ref));
}
void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    // Deleting null is a valid call that frees nothing, so it must not lower the count.
    if (ref != nullptr && KA_CALLED_BY_US) {
        --t_locals.live;
    }
    g_vm->DeleteLocalRef(env, ref);
}
jint JNICALL pushLocalFrame(JNIEnv* env, jint capacity) {
    const jint result = g_vm->PushLocalFrame(env, capacity);
    // A failed push opens no frame, so saving the count then would leave the stack one entry
    // deeper than the VM's.
    if (result == JNI_OK && KA_CALLED_BY_US) {
        t_locals.frames.push_back(t_locals.live);
        t_locals.live = 0;
    }
    return result;
}
jobject JNICALL popLocalFrame(JNIEnv* env, jobject result) {
    const bool ours = KA_CALLED_BY_US;
    jobject kept = g_vm->PopLocalFrame(env, result);
    if (ours && !t_locals.frames.empty()) {
        // Dropping the inner count mirrors the VM, which frees that frame's references. With 3
        // live, a push saves 3 and starts at 0; after 2 more are made, the pop returns to 3, and
        // made adds one if a result was carried out, giving 4.
        t_locals.live = t_locals.frames.back();
        t_locals.frames.pop_back();
    }
    return made(ours, kept);
}
jobject JNICALL allocObject(JNIEnv* env, jclass cls) {
    return made(KA_CALLED_BY_US, g_vm->AllocObject(env, cls));
}
jobject JNICALL newObjectV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {
    // In C++, JNIEnv's variadic NewObject forwards to NewObjectV, so calls written that way are
    // counted here too. CallObjectMethod reaches its V form in the same manner.
    return made(KA_CALLED_BY_US, g_vm->NewObjectV(env, cls, method, args));
}
jobject JNICALL newObjectA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
    return made(KA_CALLED_BY_US, g_vm->NewObjectA(env, cls, method, args));
}
jclass JNICALL getObjectClass(JNIEnv* env, jobject object) {
    return made(KA_CALLED_BY_US, g_vm->GetObjectClass(env, object));
}
jobject JNICALL callObjectMethodV(JNIEnv* env, jobject object, jmethodID method, va_list args) {
    return made(KA_CALLED_BY_US, g_vm->CallObjectMethodV(env, object, method, args));
}
jobject JNICALL callObjectMethodA(JNIEnv* env, jobject object, jmethodID method, const jvalue* args) {
    return made(KA_CALLED_BY_US, g_vm->CallObjectMethodA(env, object, method, args));
}
jobject JNICALL getObjectField(JNIEnv* env, jobject object, jfieldID field) {
    // A field that holds null yields no reference and leaves the count as it was.
    return made(KA_CALLED_BY_US, g_vm->GetObjectField(env, object, field));
}
jobject JNICALL getStaticObjectField(JNIEnv* env, jclass cls, jfieldID field) {
    return made(KA_CALLED_BY_US, g_vm->GetStaticObjectField(env, cls, field));
}
jstring JNICALL newString(JNIEnv* env, const jchar* chars, jsize length) {
    return made(KA_CALLED_BY_US, g_vm->NewString(env, chars, length));
}
jstring JNICALL newStringUtf(JNIEnv* env, const char* chars) {
    return made(KA_CALLED_BY_US, g_vm->NewStringUTF(env, chars));
}
jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass cls, jobject initial) {
    return made(KA_CALLED_BY_US, g_vm->NewObjectArray(env, length, cls, initial));
}
jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    // Each element read is a new local reference: a loop over 10 non-null elements that deletes
    // none leaves 10 live until the frame is popped.
    return made(KA_CALLED_BY_US, g_vm->GetObjectArrayElement(env, array, index));
}

// --- global references ---
jobject JNICALL newGlobalRef(JNIEnv* env, jobject ref) {
    jobject global = g_vm->NewGlobalRef(env, ref);
    // Counted after the call because only the result tells whether a reference was made.
    if (global != nullptr && KA_CALLED_BY_US) {
        ++g_globals;
    }
    return global;
}
void JNICALL deleteGlobalRef(JNIEnv* env, jobject ref) {
    if (ref != nullptr && KA_CALLED_BY_US) {
        --g_globals;
    }
    g_vm->DeleteGlobalRef(env, ref);
}

// --- string characters ---
const jchar* JNICALL getStringChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    const jchar* chars = g_vm->GetStringChars(env, string, isCopy);
    // The three ways of getting characters share g_chars, each get adding one and each release
    // taking one off. A failed get returns null, holds nothing and is not counted.
    if (chars != nullptr && KA_CALLED_BY_US) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringChars(JNIEnv* env, jstring string, const jchar* chars) {
    if (KA_CALLED_BY_US) {
        --g_chars;
    }
    g_vm->ReleaseStringChars(env, string, chars);
}
const char* JNICALL getStringUtfChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    const char* chars = g_vm->GetStringUTFChars(env, string, isCopy);
    if (chars != nullptr && KA_CALLED_BY_US) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringUtfChars(JNIEnv* env, jstring string, const char* chars) {
    if (KA_CALLED_BY_US) {
        --g_chars;
    }
    g_vm->ReleaseStringUTFChars(env, string, chars);
}
const jchar* JNICALL getStringCritical(JNIEnv* env, jstring string, jboolean* isCopy) {
    // Until the matching release, the thread must not make other JNI calls, so what follows here
    // has to stay free of them.
    const jchar* chars = g_vm->GetStringCritical(env, string, isCopy);
    if (chars != nullptr && KA_CALLED_BY_US) {
        ++g_chars;
    }
    return chars;
}
void JNICALL releaseStringCritical(JNIEnv* env, jstring string, const jchar* chars) {
    if (KA_CALLED_BY_US) {
        --g_chars;
    }
    g_vm->ReleaseStringCritical(env, string, chars);
}

// --- static calls against their signatures ---
jmethodID JNICALL getStaticMethodId(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = g_vm->GetStaticMethodID(env, cls, name, signature);
    if (method != nullptr) {
        const std::lock_guard<std::mutex> lock(g_mutex);
        // Recorded whoever looks the method up, so the later check does not depend on the caller.
        // Looking it up again finds the same ID and rewrites the same text.
        g_methods[method] = std::string(name) + " " + signature;
    }
    return method;
}

// CallStatic<T>MethodV and A for one T (its signature letter), and the variadic form on top.
#define KA_STATIC_CALL(T, JType, letter)                                                                     \
    JType callStatic##T(bool ours, JNIEnv* env, jclass cls, jmethodID method, va_list args) {                \
        checkReturnType(method, letter, "CallStatic" #T "Method");                                           \
        return made(ours, g_vm->CallStatic##T##MethodV(env, cls, method, args));                             \
    }                                                                                                        \
    JType JNICALL callStatic##T##MethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args) {          \
        return callStatic##T(KA_CALLED_BY_US, env, cls, method, args);                                       \
    }                                                                                                        \
    JType JNICALL callStatic##T##MethodA(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {    \
        checkReturnType(method, letter, "CallStatic" #T "Method");                                           \
        return made(KA_CALLED_BY_US, g_vm->CallStatic##T##MethodA(env, cls, method, args));                  \
    }                                                                                                        \
    JType JNICALL callStatic##T##Method(JNIEnv* env, jclass cls, jmethodID method, ...) {                    \
        va_list args;                                                                                        \
        va_start(args, method);                                                                              \
        JType result = callStatic##T(KA_CALLED_BY_US, env, cls, method, args);                               \
        va_end(args);                                                                                        \
        return result;                                                                                       \
    }

// The shared helper is handed `ours` by the table functions, because its own return address would
// lie in this file. Of these four types only Object gives a reference, so made counts for that one
// alone. Void is written out below, as there is no result to pass through made.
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
    // Passing on to the V form runs the type check once; a void call makes no reference, so the
    // caller's address is not needed.
    callStaticVoidMethodV(env, cls, method, args);
    va_end(args);
}

// --- threads ---
// Only threads that are not daemons count: the VM starts and ends daemon threads of its own
// whenever it likes (under load too), while a thread attached from native code, and every thread
// the tests start, is not one.
bool isDaemon(jvmtiEnv* jvmti, jthread thread) {
    jvmtiThreadInfo info{};
    // A thread whose details cannot be read is treated as not a daemon and therefore counted.
    if (jvmti->GetThreadInfo(thread, &info) != JVMTI_ERROR_NONE) {
        return false;
    }
    // JVMTI allocates the name for the caller, who has to give it back even when it goes unused.
    jvmti->Deallocate(reinterpret_cast<unsigned char*>(info.name));
    return info.is_daemon == JNI_TRUE;
}
void JNICALL threadStart(jvmtiEnv* jvmti, JNIEnv* /*env*/, jthread thread) {
    // Java does not let the daemon flag change while a thread is alive, so start and end get the
    // same answer and the count stays balanced.
    if (!isDaemon(jvmti, thread)) {
        ++g_threads;
    }
}
void JNICALL threadEnd(jvmtiEnv* jvmti, JNIEnv* /*env*/, jthread thread) {
    if (!isDaemon(jvmti, thread)) {
        --g_threads;
    }
}

void fail(const char* what) {
    std::fprintf(stderr, "JNI harness: %s\n", what);
    std::abort();
}

// Our table: the VM's, with the wrappers above in the places they watch.
void fillTable() {
    // Copying the whole table first leaves each slot without a wrapper pointing straight at the
    // VM's function. g_vm must be set before this runs.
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
}

} // namespace

void install(JavaVM* vm) {
    static std::once_flag once;
    // Later calls skip the whole body, whatever VM they pass. Each failure aborts the process, so
    // a test cannot run with counters that watch nothing.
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
        // The table was allocated by JVMTI for us; g_vm holds its own copy, so this one can go.
        jvmti->Deallocate(reinterpret_cast<unsigned char*>(own));
        Dl_info vmLibrary{};
        // The address of one of the VM's own functions leads to the library file it was loaded
        // from.
        if (dladdr(reinterpret_cast<void*>(g_vm->FindClass), &vmLibrary) == 0 ||
            vmLibrary.dli_fname == nullptr) {
            fail("the VM's library cannot be found");
        }
        // .../lib/server/libjvm.so: the JDK's libraries are all under .../lib/.
        std::string folder = realPath(vmLibrary.dli_fname);
        // The first cut removes the file name and the second the last folder:
        // "/jdk/lib/server/libjvm.so" becomes "/jdk/lib/server", then "/jdk/lib/". The slash kept
        // at the end stops "/jdk/library/x.so" from matching.
        folder = folder.substr(0, folder.rfind('/'));
        g_jdkLibraries = folder.substr(0, folder.rfind('/') + 1);
        // Wrappers may run on any thread as soon as the table is swapped in, and they read g_vm
        // and g_jdkLibraries without a lock, so both must be ready by now.
        fillTable();
        if (jvmti->SetJNIFunctionTable(&g_table) != JVMTI_ERROR_NONE) {
            fail("SetJNIFunctionTable failed");
        }
        jvmtiEventCallbacks callbacks{};
        callbacks.ThreadStart = threadStart;
        callbacks.ThreadEnd = threadEnd;
        // The callbacks are set before the events are enabled, and a null thread asks for the
        // events of every thread.
        if (jvmti->SetEventCallbacks(&callbacks, sizeof callbacks) != JVMTI_ERROR_NONE ||
            jvmti->SetEventNotificationMode(JVMTI_ENABLE, JVMTI_EVENT_THREAD_START, nullptr) !=
                JVMTI_ERROR_NONE ||
            jvmti->SetEventNotificationMode(JVMTI_ENABLE, JVMTI_EVENT_THREAD_END, nullptr) !=
                JVMTI_ERROR_NONE) {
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

long liveThreadsSettled(long expected) {
    // A thread's end event comes as it exits, a little after the code that joined or detached
    // it has moved on; a thread left attached never sends one.
    for (int i = 0; i < 200 && g_threads.load() != expected; ++i) {
        // At most 200 waits of 10 ms, two seconds in all. If the count never gets there, the
        // actual one is returned and the caller sees the difference.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return g_threads.load();
}

std::string takeFaults() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::string faults;
    // Swapping with an empty string hands over the text and clears the buffer in one step under
    // the lock, so no line is lost or reported twice.
    faults.swap(g_faults);
    return faults;
}

namespace {
std::mutex g_vmOutputMutex;
// Guarded by g_vmOutputMutex. Nothing here relies on install, so output from the VM's own start-up
// is kept as well.
std::string g_vmOutput;
} // namespace

jint JNICALL vmPrintf(FILE* /*stream*/, const char* format, va_list args) {
    // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
    // reused after vsnprintf has consumed it.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Empty output and formatting errors end here, before a negative length could be turned into a
    // buffer size.
    if (length <= 0) {
        return length;
    }
    // One char more than the length, for the terminating zero vsnprintf writes; the append below
    // leaves that zero out.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    std::fputs(text.data(), stderr);
    const std::lock_guard<std::mutex> lock(g_vmOutputMutex);
    g_vmOutput.append(text.data(), static_cast<std::size_t>(length));
    return length;
}

std::string takeVmOutput() {
    const std::lock_guard<std::mutex> lock(g_vmOutputMutex);
    std::string output;
    output.swap(g_vmOutput);
    return output;
}

} // namespace katest::jniharness
