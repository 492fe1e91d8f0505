// jniInteraction where there is no Java side: the desktop game built without a JDK, and the
// browser page. Every operation answers as a platform without Java's services: nothing happens,
// nobody is signed in, the user id is 0. Requests are still counted, so the tests see the same
// calls either way. The two differ only where noted: the desktop answers exactly as the bridge
// does when its lookups fail, while a page, which has no video offers at all, says so and shows
// its short messages in the log.
#include "jniInteraction.h"
#include "jniRequestCount.h"

#include "engine/base/Log.h"

using jnirequests::count;

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kVideoAdPlayable = false;
constexpr bool kLogMessages = true;
#else
constexpr bool kVideoAdPlayable = true;
constexpr bool kLogMessages = false;
#endif
} // namespace

void jniInteraction::showMsg(const std::string& text) {
    count("showMsgStatic");
    if (kLogMessages) {
        engine::log("notice: %s", text.c_str());
    }
}

int jniInteraction::getUserId() {
    count("getUserId");
    return 0;
}

void jniInteraction::showBanner() {
    count("showBannerStatic");
}
void jniInteraction::hideBanner() {
    count("hideBannerStatic");
}
void jniInteraction::showInterstitial() {
    count("showInterstitialStatic");
}
void jniInteraction::showAdWall(int /*kind*/) {
    count("showAdWall");
}
bool jniInteraction::isVideoAdPlayable() {
    count("isVideoAdPlayable");
    return kVideoAdPlayable;
}
void jniInteraction::showVideoAd() {
    count("showVideoAd");
}
void jniInteraction::closeVideoAd() {
    count("closeVideoAd");
}
bool jniInteraction::isConnectionAvailable() {
    count("isConnectionAvailable");
    return true;
}
void jniInteraction::share() {
    count("share");
}
void jniInteraction::moreGame(const std::string& /*url*/) {
    count("moreGame");
}
void jniInteraction::praise() {
    count("praise");
}
void jniInteraction::gaSubGold(int /*amount*/) {
    count("gaSubGold");
}
void jniInteraction::gaNewGame() {
    count("gaNewGame");
}

bool jniInteraction::isSignedIn() {
    count("isSignedIn");
    return false;
}
void jniInteraction::signIn() {
    count("gameServicesSignIn");
}
void jniInteraction::signOut() {
    count("gameServicesSignOut");
}
void jniInteraction::submitScore(const std::string& /*board*/, int /*score*/) {
    count("submitScore");
}
void jniInteraction::unlockAchievement(const std::string& /*id*/) {
    count("unlockAchievement");
}
void jniInteraction::incrementAchievement(const std::string& /*id*/, int /*steps*/) {
    count("incrementAchievement");
}
void jniInteraction::showAchievements() {
    count("showAchievements");
}
void jniInteraction::showLeaderboards() {
    count("showLeaderboards");
}
void jniInteraction::showLeaderboard(const std::string& /*board*/) {
    count("showLeaderboard");
}
