// The desktop's jniInteraction when the game is built without a JDK: there is no Java VM to
// reach, so every operation answers exactly as the bridge does when its lookups fail (nothing
// happens, the video and connection checks say true, nobody is signed in, the user id is 0).
// Requests are still counted, so the desktop tests see the same calls either way.
#include "jniInteraction.h"
#include "jniRequestCount.h"

using jnirequests::count;

void jniInteraction::showMsg(const std::string& /*text*/) {
    count("showMsgStatic");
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
    return true;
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
