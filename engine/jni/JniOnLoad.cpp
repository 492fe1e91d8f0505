// The phone's entry: the VM calls JNI_OnLoad when the app's Java side loads the native library,
// and hands over the VM the bridge calls go through. The desktop has no such entry.
#ifdef __ANDROID__

#include "engine/jni/JniEnv.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

#endif
