#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace engine::jni {

// Clears the Java exception pending on `env`, if any, and returns its description
// ("java.lang.IllegalStateException: video check failed"), or nothing when none was pending or
// it is an instance of `quietClass` ("java/lang/NoSuchMethodError", for a lookup that may fail).
// Every local reference it makes is released again, so it may run on every error path.
std::optional<std::string> clearPendingException(JNIEnv* env, const char* quietClass = nullptr);

} // namespace engine::jni
