#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>

// A watch on every JNI call of the test process, for what the VM's own checks let pass. It
// replaces the VM's JNI function table (through JVMTI) by one that wraps it, so -Xcheck:jni still
// checks behind it, and it listens to thread start and end events. Built on the JNI and JVMTI
// interfaces alone: it needs nothing of the game and no message of a particular VM.
namespace katest::jniharness {

// Installs the wrapping table into `vm`, once; later calls do nothing.
void install(JavaVM* vm);

// Local references made and not deleted in the calling thread's current local frame (a frame
// popped takes its own along).
int liveLocalReferences();
// Global references made and not deleted, in the whole process.
long liveGlobalReferences();
// String characters got (GetStringChars, GetStringUTFChars, GetStringCritical) and not released.
long heldStringChars();
// Threads that are not daemons the VM saw start (attached ones included) and not end: a thread
// that attached and ended without detaching stays counted.
long liveThreads();
// The same once it equals `expected`, waiting up to two seconds for threads still ending.
long liveThreadsSettled(long expected);

// What the table saw go wrong since the last call, one line each: a CallStatic<T>Method whose
// T is not the return type of the signature its method was looked up with.
std::string takeFaults();

// The VM's "vfprintf" option: everything the VM prints itself (its -Xcheck:jni warnings too)
// comes through it, goes on to stderr and is kept for takeVmOutput.
jint JNICALL vmPrintf(FILE* stream, const char* format, va_list args);
// What the VM printed through vmPrintf since the last call.
std::string takeVmOutput();

} // namespace katest::jniharness
