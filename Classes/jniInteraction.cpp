/*
 * Carries the game's requests to static Java methods. Each public operation picks a class, a
 * method name and, where it returns a value, a fallback, and most pass these to the helper for
 * their signature. Every path goes through lookUp, which counts the request and looks the method
 * up; Java is called only if the result tests true. JNI finds a method by its name and exact
 * signature together, so a change on the Java side must be matched here.
 */
#include "jniInteraction.h"
#include "jniClasses.h"
#include "jniRequestCount.h"

#include "engine/base/Log.h"
#include "engine/jni/ClassCache.h"
#include "engine/jni/JavaString.h"
#include "engine/jni/JniEnv.h"
#include "engine/jni/StaticMethod.h"

#include <cstdint>

using engine::jni::JavaString;
using engine::jni::StaticMethod;

namespace {

using jniclasses::kAds;
using jniclasses::kAppActivity;
using jniclasses::kGameCenter;

// Counts before looking up, so a request is recorded even when the method is not found. The count
// is kept by method name alone, without the class.
StaticMethod lookUp(const char* classPath, const char* method, const char* signature) {
    jnirequests::count(method);
    return StaticMethod(classPath, method, signature);
}

void callVoid(const char* classPath, const char* method) {
    if (StaticMethod java = lookUp(classPath, method, "()V")) {
        java.callVoid();
    }
}

// A method that throws answers like a missing one.
bool callBoolean(const char* classPath, const char* method, bool fallback) {
    if (StaticMethod java = lookUp(classPath, method, "()Z")) {
        // The call comes before threw() is asked, because the result of a JNI call that ended in
        // an exception means nothing.
        const bool answer = java.callBoolean();
        return java.threw() ? fallback : answer;
    }
    return fallback;
}

void callWithInt(const char* classPath, const char* method, int value) {
    if (StaticMethod java = lookUp(classPath, method, "(I)V")) {
        java.callVoid(static_cast<jint>(value));
    }
}

void callWithText(const char* classPath, const char* method, const std::string& text) {
    if (StaticMethod java = lookUp(classPath, method, "(Ljava/lang/String;)V")) {
        // Made only once the method is found, and kept in a local so that the Java string outlives
        // the call using it.
        JavaString jtext(java.getEnv(), text);
        java.callVoid(jtext.get());
    }
}

} // namespace

void jniInteraction::showMsg(const std::string& text) {
    callWithText(kAppActivity, "showMsgStatic", text);
}

int jniInteraction::getUserId() {
    if (StaticMethod java = lookUp(kAppActivity, "getUserId", "()J")) {
        // Going through unsigned types drops the high half without touching the low bits:
        // 4294967301 becomes 5, while 3000000000 comes out as the negative int -1294967296.
        const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(java.callLong()));
        return static_cast<int>(low);
    }
    return 0;
}

void jniInteraction::showBanner() {
    callVoid(kAds, "showBannerStatic");
}
void jniInteraction::hideBanner() {
    callVoid(kAds, "hideBannerStatic");
}
void jniInteraction::showInterstitial() {
    callVoid(kAds, "showInterstitialStatic");
}
void jniInteraction::showAdWall(int kind) {
    callWithInt(kAds, "showAdWall", kind);
}
bool jniInteraction::isVideoAdPlayable() {
    return callBoolean(kAds, "isVideoAdPlayable", true);
}
void jniInteraction::showVideoAd() {
    callVoid(kAds, "showVideoAd");
}
void jniInteraction::closeVideoAd() {
    callVoid(kAds, "closeVideoAd");
}
bool jniInteraction::isConnectionAvailable() {
    // A Java method that throws also gives true here, so a failed check reads as being online.
    return callBoolean(kAds, "isConnectionAvailable", true);
}
void jniInteraction::share() {
    callVoid(kAds, "share");
}
void jniInteraction::moreGame(const std::string& url) {
    callWithText(kAds, "moreGame", url);
}
void jniInteraction::praise() {
    callVoid(kAds, "praise");
}
void jniInteraction::gaSubGold(int amount) {
    callWithInt(kAds, "gaSubGold", amount);
}
void jniInteraction::gaNewGame() {
    callVoid(kAds, "gaNewGame");
}

bool jniInteraction::isSignedIn() {
    return callBoolean(kGameCenter, "isSignedIn", false);
}
void jniInteraction::signIn() {
    callVoid(kGameCenter, "gameServicesSignIn");
}
void jniInteraction::signOut() {
    callVoid(kGameCenter, "gameServicesSignOut");
}

void jniInteraction::submitScore(const std::string& board, int score) {
    // Written out because no helper takes two arguments. The J in the signature is a 64-bit long,
    // so the int score has to be widened to match it.
    if (StaticMethod java = lookUp(kGameCenter, "submitScore", "(Ljava/lang/String;J)V")) {
        JavaString jboard(java.getEnv(), board);
        java.callVoid(jboard.get(), static_cast<jlong>(score));
    }
}

void jniInteraction::unlockAchievement(const std::string& id) {
    callWithText(kGameCenter, "unlockAchievement", id);
}

void jniInteraction::incrementAchievement(const std::string& id, int steps) {
    // Unlike submitScore, the number here is an I, a 32-bit int, so the cast is to jint.
    if (StaticMethod java = lookUp(kGameCenter, "incrementAchievement", "(Ljava/lang/String;I)V")) {
        JavaString jid(java.getEnv(), id);
        java.callVoid(jid.get(), static_cast<jint>(steps));
    }
}

void jniInteraction::showAchievements() {
    callVoid(kGameCenter, "showAchievements");
}
void jniInteraction::showLeaderboards() {
    callVoid(kGameCenter, "showLeaderboards");
}

// The Java method returns void, so it is called as one: calling a void method through the
// int-returning JNI call is undefined.
void jniInteraction::showLeaderboard(const std::string& board) {
    callWithText(kGameCenter, "showLeaderboard", board);
}
