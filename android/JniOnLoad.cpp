// The entry of libka2048.so, the native library the app's Java side loads with
// System.loadLibrary("ka2048"): the VM calls JNI_OnLoad once, on the loading thread. It is an
// object of the library itself, not of a static archive, so the linker cannot drop it.
#include "jniLoad.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return jniOnLoad(vm);
}
