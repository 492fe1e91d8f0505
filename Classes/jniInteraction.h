#pragma once

#include <functional>
#include <string>

namespace engine {
class Director;
}

// The game's only door to the app's Java side: each operation calls one static method of
// AppActivity, Ads or GameCenterHelp (package org.ka2048.game), looked up on every call (the
// classes themselves are resolved once, when the library loads: jniLoad.h).
// When the method cannot be found (always on the desktop, which has no Java VM) the call does
// nothing and returns its fallback, silently. The Java side's calls into the game (the native
// methods of AppActivity) are defined in jniInteraction.cpp; Java may call them on any thread
// (on the phone, ads and the store answer on the UI thread), so each posts its work to the
// game's thread and returns.
//
// Screens do not call this directly; they go through GameUtils. Main thread only, except
// postToGame.
class jniInteraction {
public:
    // AppActivity
    static void showMsg(const std::string& text);
    // The low 32 bits of the Java long; 0 without Java.
    static int getUserId();

    // Ads
    static void showBanner();
    static void hideBanner();
    static void showInterstitial();
    static void showAdWall(int kind);
    // True without Java, so the play screen still offers its video refills.
    static bool isVideoAdPlayable();
    static void showVideoAd();
    static void closeVideoAd();
    // True without Java.
    static bool isConnectionAvailable();
    static void share();
    static void moreGame(const std::string& url);
    static void praise();
    static void gaSubGold(int amount);
    static void gaNewGame();

    // GameCenterHelp
    // False without Java.
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    // The score goes to Java as a long, sign kept.
    static void submitScore(const std::string& board, int score);
    static void unlockAchievement(const std::string& id);
    static void incrementAchievement(const std::string& id, int steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const std::string& board);

    // Opens the exit confirmation (through GameUtils::exitGame).
    static void exitGame();
    static bool gameSound();
    static void setTelecom();

    // How many times the game asked for the Java method `method` ("showInterstitialStatic"),
    // whether or not Java answered. Lets tests on the desktop see which platform calls a screen
    // makes; nothing in the game reads it.
    static int getRequestCount(const std::string& method);
    static void resetRequestCounts();

    // Where the Java side's calls into the game run: the Director of the game that runs, set by
    // its GameContext while it lives (null: none). Returns the one set before.
    static engine::Director* setCallbackDirector(engine::Director* director);
    // Queues `work` on that Director's main-thread queue, from any thread; it runs at the start
    // of the game's next frame. False, and the work is dropped, when no game runs.
    static bool postToGame(std::function<void()> work);

private:
    static bool s_telecom; // written by setTelecom, read by nobody
};
