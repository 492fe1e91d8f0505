package org.ka2048.game;

/**
 * Test stand-in for the advertisement side: records each call (any of them can be made to
 * throw, see AppActivity.failNext); the two checks answer the fields.
 */
public class Ads {
    public static boolean videoAdPlayable = true;
    public static boolean connectionAvailable = true;

    private static void record(String call) {
        AppActivity.record(call);
    }

    public static void showBannerStatic() {
        record("showBannerStatic()");
    }

    public static void hideBannerStatic() {
        record("hideBannerStatic()");
    }

    public static void showInterstitialStatic() {
        record("showInterstitialStatic()");
    }

    public static void showAdWall(int kind) {
        record("showAdWall(" + kind + ")");
    }

    public static boolean isVideoAdPlayable() {
        record("isVideoAdPlayable()");
        return videoAdPlayable;
    }

    public static void showVideoAd() {
        record("showVideoAd()");
    }

    public static void closeVideoAd() {
        record("closeVideoAd()");
    }

    public static boolean isConnectionAvailable() {
        record("isConnectionAvailable()");
        return connectionAvailable;
    }

    public static void share() {
        record("share()");
    }

    public static void moreGame(String url) {
        record("moreGame(" + url + ")");
    }

    public static void praise() {
        record("praise()");
    }

    public static void gaSubGold(int amount) {
        record("gaSubGold(" + amount + ")");
    }

    public static void gaNewGame() {
        record("gaNewGame()");
    }
}
