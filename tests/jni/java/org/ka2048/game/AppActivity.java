package org.ka2048.game;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

/** Test stand-in for the app's activity: records the game's calls and calls the game back. */
// Loading a native library is a restricted method for newer javac: expected here, as in the app.
@SuppressWarnings("restricted")
public class AppActivity {
    static {
        // As the app does: the game's library, linked into the test executable or
        // libka2048.so on java.library.path.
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

    private static void fire(String name) {
        switch (name) {
            case "showExitGame" -> showExitGame();
            case "videoAdSucc" -> videoAdSucc();
            case "awardCallBack" -> awardCallBack(1, 2);
            default -> throw new IllegalArgumentException(name);
        }
    }

    /** Calls the native method `name` on a new thread (as Android's UI thread would) and waits for it. */
    public static void fireOnThread(String name) throws InterruptedException {
        fireOnThreads(name, 1);
    }

    /** The same on eight threads at once. */
    public static void fireOnThreads(String name) throws InterruptedException {
        fireOnThreads(name, 8);
    }

    /** What a thread threw (an UnsatisfiedLinkError, say) is thrown here, after every thread ended. */
    private static void fireOnThreads(String name, int count) throws InterruptedException {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        for (int i = 0; i < count; ++i) {
            Thread thread = new Thread(() -> fire(name), "ui-stand-in-" + i);
            thread.setUncaughtExceptionHandler((t, thrown) -> failure.compareAndSet(null, thrown));
            threads.add(thread);
        }
        threads.forEach(Thread::start);
        for (Thread thread : threads) {
            thread.join();
        }
        if (failure.get() != null) {
            throw new IllegalStateException(name + " failed on a Java thread", failure.get());
        }
    }
}
