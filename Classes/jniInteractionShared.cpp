// The part of jniInteraction that is the same on every platform: the request counts and the
// operations that never reach the Java side.
#include "jniInteraction.h"
#include "jniRequestCount.h"

#include "GameUtils.h"

#include <map>

namespace {

std::map<std::string, int, std::less<>>& requestCounts() {
    static std::map<std::string, int, std::less<>> counts;
    return counts;
}

} // namespace

void jnirequests::count(const char* method) {
    ++requestCounts()[method];
}

bool jniInteraction::s_telecom = false;

void jniInteraction::exitGame() {
    GameUtils::getInstance()->exitGame();
}

bool jniInteraction::gameSound() {
    return true;
}

void jniInteraction::setTelecom() {
    s_telecom = true;
}

int jniInteraction::getRequestCount(const std::string& method) {
    const auto& counts = requestCounts();
    const auto it = counts.find(method);
    return it == counts.end() ? 0 : it->second;
}

void jniInteraction::resetRequestCounts() {
    requestCounts().clear();
}
