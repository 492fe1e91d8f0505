package org.ka2048.test;

/**
 * A class whose initialisation fails, on the VM's class path: looking it up throws a
 * LinkageError (an ExceptionInInitializerError, then NoClassDefFoundError), which is a fault of
 * the Java side, not a class that is simply not there.
 */
public final class BrokenInit {
    static final int VALUE = Integer.parseInt("not a number");

    private BrokenInit() {}

    public static void run() {}
}
