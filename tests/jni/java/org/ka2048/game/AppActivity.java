package org.ka2048.game;

import java.util.ArrayList;
import java.util.List;

/** Test stand-in for the app's activity: records the game's calls and calls the game back. */
public class AppActivity {
    static {
        // The test executable carries the game, as the phone's library does.
        System.loadLibrary("ka2048");
    }

    private static final List<String> calls = new ArrayList<>();
    public static long userId;
    public static String lastMessage;
    /** The next call of the method of this name throws, once it is recorded. */
    public static String failNext;

    static void record(String call) {
        calls.add(call);
        if (failNext != null && call.startsWith(failNext + "(")) {
            failNext = null;
            throw new IllegalStateException(call + " failed");
        }
    }

    /** Every call recorded since the last take, one per line. */
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void showMsgStatic(String text) {
        lastMessage = text;
        record("showMsgStatic(" + text + ")");
    }

    public static long getUserId() {
        record("getUserId()");
        return userId;
    }

    public static native void showExitGame();

    public static native void videoAdSucc();

    public static native void awardCallBack(int a, int b);

    public static void fireShowExitGame() {
        showExitGame();
    }

    public static void fireVideoAdSucc() {
        videoAdSucc();
    }

    public static void fireAwardCallBack(int a, int b) {
        awardCallBack(a, b);
    }
}
