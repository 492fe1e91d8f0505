// The native library's entries from Java: the load entry and the app activity's native methods
// (its callbacks into the game). Apart from jniInteraction, whose calls go the other way, so the
// bridge knows nothing of the hub these land in. Built with the Java bridge only, like
// jniInteraction.cpp.
#include "jniClasses.h"
#include "jniInteraction.h"
#include "jniLoad.h"

#include "GameUtils.h"

#include "engine/base/Log.h"
#include "engine/jni/ClassCache.h"
#include "engine/jni/JniEnv.h"

#include <functional>
#include <utility>

jint jniOnLoad(JavaVM* vm) {
    engine::jni::setJavaVM(vm);
    JNIEnv* env = engine::jni::getEnv();
    if (env == nullptr) {
        return JNI_ERR;
    }
    engine::jni::cacheClasses(env, {jniclasses::kAppActivity, jniclasses::kAds, jniclasses::kGameCenter});
    return JNI_VERSION_1_6;
}

namespace {

// A native method's work, queued for the game's thread; `what` names it in the log when no
// game runs to take it.
void onGameThread(const char* what, std::function<void()> work) {
    if (!jniInteraction::postToGame(std::move(work))) {
        engine::logWarning("jni: %s arrived while no game runs (dropped)", what);
    }
}

} // namespace

// The native methods of org.ka2048.game.AppActivity. Java may call them on any thread; each
// queues its work for the game's thread and returns at once.
extern "C" {

// NOLINTNEXTLINE(readability-identifier-naming): the name JNI looks up
JNIEXPORT void JNICALL Java_org_ka2048_game_AppActivity_showExitGame(JNIEnv* /*env*/, jclass /*cls*/) {
    onGameThread("showExitGame", [] { GameUtils::getInstance()->exitGame(); });
}

// NOLINTNEXTLINE(readability-identifier-naming): the name JNI looks up
JNIEXPORT void JNICALL Java_org_ka2048_game_AppActivity_videoAdSucc(JNIEnv* /*env*/, jclass /*cls*/) {
    onGameThread("videoAdSucc", [] { GameUtils::getInstance()->videoAdSucc(); });
}

// NOLINTNEXTLINE(readability-identifier-naming): the name JNI looks up
JNIEXPORT void JNICALL Java_org_ka2048_game_AppActivity_awardCallBack(JNIEnv* /*env*/, jclass /*cls*/, jint a,
                                                                      jint b) {
    onGameThread("awardCallBack", [a = static_cast<int>(a), b = static_cast<int>(b)] {
        GameUtils::getInstance()->awardCallBack(a, b);
    });
}

} // extern "C"
