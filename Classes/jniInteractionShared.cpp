// The part of jniInteraction that is the same on every platform: the request counts and the
// operations that never reach the Java side.
#include "jniInteraction.h"
#include "jniRequestCount.h"

#include "GameUtils.h"

#include "engine/scene/Director.h"

#include <map>
#include <mutex>

namespace {

std::map<std::string, int, std::less<>>& requestCounts() {
    static std::map<std::string, int, std::less<>> counts;
    return counts;
}

// The callback Director, read by whatever thread Java calls a native method on.
std::mutex g_callbackMutex;
engine::Director* g_callbackDirector = nullptr;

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

engine::Director* jniInteraction::setCallbackDirector(engine::Director* director) {
    const std::lock_guard<std::mutex> lock(g_callbackMutex);
    engine::Director* before = g_callbackDirector;
    g_callbackDirector = director;
    return before;
}

bool jniInteraction::postToGame(std::function<void()> work) {
    // Held while queueing, so the Director cannot go in between: its game context takes it off
    // (under this lock) before the engine context ends it.
    const std::lock_guard<std::mutex> lock(g_callbackMutex);
    if (g_callbackDirector == nullptr) {
        return false;
    }
    g_callbackDirector->performFunctionInMainThread(std::move(work));
    return true;
}
