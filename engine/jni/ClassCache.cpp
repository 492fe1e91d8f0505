/*
 * Maps class paths to global class references for the whole process, with null recording a class
 * that could not be resolved. One mutex covers filling, lookup and clearing. A lookup hands out
 * the map's own reference without taking another, so clearing must wait until no caller still uses
 * one.
 */
#include "engine/jni/ClassCache.h"

#include "engine/base/Log.h"
#include "engine/jni/PendingException.h"

#include <map>
#include <mutex>
#include <string>

namespace engine::jni {

namespace {

struct Cache {
    std::mutex mutex;                                   // filled on the loading thread, read from any
    std::map<std::string, jclass, std::less<>> classes; // null: missing
};

Cache& cache() {
    static Cache* made = new Cache(); // global references outlive every static destructor
    return *made;
}

} // namespace

void cacheClasses(JNIEnv* env, std::initializer_list<const char*> classPaths) {
    Cache& c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    for (const char* classPath : classPaths) {
        // A path recorded as missing is skipped too, so repeating it neither logs again nor
        // retries the lookup until the cache is cleared.
        if (c.classes.count(classPath) != 0) {
            continue;
        }
        jclass global = nullptr;
        jclass local = env->FindClass(classPath);
        // Whichever branch logs, describeUnlessMissingClass has already cleared the exception,
        // which the next FindClass in this loop depends on.
        if (env->ExceptionCheck()) {
            const auto error = describeUnlessMissingClass(env);
            if (error) {
                logError("jni: looking up %s at load threw %s; its calls take their fallbacks", classPath,
                         error->c_str());
            } else {
                logWarning("jni: class %s is not there; its calls take their fallbacks", classPath);
            }
        } else if (local != nullptr) {
            global = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
        // Failures are stored as null as well, which lets cachedClass answer Missing rather than
        // NotCached.
        c.classes.emplace(classPath, global);
    }
}

ClassLookup cachedClass(const char* classPath) {
    Cache& c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    const auto it = c.classes.find(classPath);
    if (it == c.classes.end()) {
        return {};
    }
    return it->second != nullptr ? ClassLookup{CachedClass::Found, it->second}
                                 : ClassLookup{CachedClass::Missing, nullptr};
}

void clearClassCache(JNIEnv* env) {
    Cache& c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    for (auto& [path, cls] : c.classes) {
        if (cls != nullptr) {
            env->DeleteGlobalRef(cls);
        }
    }
    c.classes.clear();
}

} // namespace engine::jni
