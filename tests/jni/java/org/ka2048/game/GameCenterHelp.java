package org.ka2048.game;

/** Test stand-in for the game service: records each call; the sign-in check answers the field. */
public class GameCenterHelp {
    public static boolean signedIn;

    private static void record(String call) {
        AppActivity.record(call);
    }

    public static boolean isSignedIn() {
        record("isSignedIn()");
        return signedIn;
    }

    public static void gameServicesSignIn() {
        record("gameServicesSignIn()");
    }

    public static void gameServicesSignOut() {
        record("gameServicesSignOut()");
    }

    public static void submitScore(String board, long score) {
        record("submitScore(" + board + "," + score + ")");
    }

    public static void unlockAchievement(String id) {
        record("unlockAchievement(" + id + ")");
    }

    public static void incrementAchievement(String id, int steps) {
        record("incrementAchievement(" + id + "," + steps + ")");
    }

    public static void showAchievements() {
        record("showAchievements()");
    }

    public static void showLeaderboards() {
        record("showLeaderboards()");
    }

    public static void showLeaderboard(String board) {
        record("showLeaderboard(" + board + ")");
    }
}
