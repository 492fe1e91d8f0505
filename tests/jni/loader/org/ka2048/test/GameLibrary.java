package org.ka2048.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * The only class on the test VM's class path. It gives the app's classes a class loader of their
 * own, as an app's are on the phone, so a thread attached from native code (which finds classes
 * through the system class loader) cannot find them by name; one of them then loads the game's
 * library, whose load entry resolves them through that loader.
 */
public final class GameLibrary {
    private static URLClassLoader appLoader;

    private GameLibrary() {}

    public static void load(String classDir) throws Exception {
        URL[] path = {new File(classDir).toURI().toURL()};
        appLoader = new URLClassLoader(path, GameLibrary.class.getClassLoader());
        Class.forName("org.ka2048.test.LibraryLoad", true, appLoader);
    }
}
