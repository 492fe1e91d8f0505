package org.ka2048.game;

/** A game-service class without any of the methods the game looks up. */
public class GameCenterHelp {
    public static int unrelated() {
        return 1;
    }
}
