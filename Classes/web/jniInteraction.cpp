// The browser's jniInteraction: a page has no Java side, no ads, no video offers and no store
// to rate in, so every operation answers as a platform without those services: nothing
// happens and the answers say "absent" (no video to offer, nobody signed in). Requests are
// still counted, as on the desktop.
#include "jniInteraction.h"
#include "jniRequestCount.h"

#include "engine/base/Log.h"

using jnirequests::count;

void jniInteraction::showMsg(const std::string& text) {
    count("showMsgStatic");
    engine::log("notice: %s", text.c_str());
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
    return false;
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
