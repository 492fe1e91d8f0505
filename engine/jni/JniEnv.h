#pragma once

#include <jni.h>

namespace engine::jni {

// The Java VM the app runs in, handed over by the platform: on the phone by the library's load
// entry, in tests by the test that embeds a VM. On the desktop there is none, so every lookup
// fails and each bridge call takes its fallback.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The JNI environment of the calling thread, attaching the thread to the VM on first use (it is
// detached again when the thread ends). Null when there is no VM or the thread cannot attach.
JNIEnv* getEnv();

} // namespace engine::jni
