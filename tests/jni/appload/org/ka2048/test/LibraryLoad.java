package org.ka2048.test;

/** Loads the game's library from the app's class loader, in every set of test classes. */
@SuppressWarnings("restricted") // a newer javac's lint on native loading
public final class LibraryLoad {
    static {
        System.loadLibrary("ka2048");
    }

    private LibraryLoad() {}
}
