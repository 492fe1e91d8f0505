#pragma once

// The count of requests made for each Java method, kept by every platform's jniInteraction
// (whether or not a Java side answers) and read back through jniInteraction::getRequestCount.
namespace jnirequests {

void count(const char* method);

} // namespace jnirequests
