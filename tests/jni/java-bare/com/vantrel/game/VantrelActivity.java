package com.vantrel.game;

/** A host activity that has none of the methods the game calls: only the library and natives. */
public class VantrelActivity {
    private static boolean loaded;

    public static synchronized void loadGame() {
        if (!loaded) {
            System.loadLibrary("vantrel");
            loaded = true;
        }
    }

    static {
        loadGame();
    }

    public static native void foregroundToJni();
    public static native void rewardUser();
    public static native void nativeInit(int width, int height, String dataDir, String resourceDir);
    public static native void nativeStepFrames(int frames);
}
