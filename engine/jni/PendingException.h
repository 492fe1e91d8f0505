#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace engine::jni {

// What a lookup may throw without it being a fault: the class or the method is simply not there.
enum class Absence {
    None,          // nothing is quiet
    MissingClass,  // ClassNotFoundException, or a NoClassDefFoundError caused by one
    MissingMethod, // NoSuchMethodError
};

// Clears the Java exception pending on `env`, if any, and returns its description
// ("java.lang.IllegalStateException: video check failed"), or nothing when none was pending or
// it is the absence `quiet` names. Any other error, a LinkageError included (a class that fails
// to initialise is a NoClassDefFoundError too, but without a ClassNotFoundException behind it),
// is described. Every local reference it makes is released again, so it may run on every error
// path.
std::optional<std::string> clearPendingException(JNIEnv* env, Absence quiet = Absence::None);

// The same, for a class lookup: nothing when the class is missing.
inline std::optional<std::string> describeUnlessMissingClass(JNIEnv* env) {
    return clearPendingException(env, Absence::MissingClass);
}

} // namespace engine::jni
