#pragma once

#include <jni.h>

#include <initializer_list>

namespace engine::jni {

// The app's classes, resolved once while the app's class loader is at hand (in the library's
// load entry, on the thread that loads it) and kept as global references. A thread attached
// from native code finds classes through the system class loader only, which on the phone does
// not know the app's classes; a lookup through this cache finds them on any thread.
//
// A class that is not there when the cache is filled is reported once, in the log, and known as
// missing from then on (its calls take their fallbacks without a word). Any other error while
// resolving one (a class that fails to link, say) is logged as such and the class is missing too.
void cacheClasses(JNIEnv* env, std::initializer_list<const char*> classPaths);

// What the cache knows of one class path.
enum class CachedClass {
    NotCached, // never asked for at load: look it up on the spot
    Missing,
    Found,
};
struct ClassLookup {
    CachedClass state = CachedClass::NotCached;
    jclass cls = nullptr; // a global reference, the cache's own; only when Found
};
ClassLookup cachedClass(const char* classPath);

// Deletes every global reference of the cache and forgets it (the library's unload entry, and
// tests that fill the cache again).
void clearClassCache(JNIEnv* env);

} // namespace engine::jni
