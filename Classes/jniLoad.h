#pragma once

#include <jni.h>

// The game's side of the native library's load entry (JNI_OnLoad, android/JniOnLoad.cpp): hands
// the VM to the bridge and resolves the bridge's Java classes while the app's class loader is
// at hand, so that bridge calls from any thread find them. Returns the JNI version the library
// needs, or JNI_ERR when the VM gives the loading thread no environment.
jint jniOnLoad(JavaVM* vm);
