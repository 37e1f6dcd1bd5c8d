package com.vantrel.game;

/**
 * The ad network's side of the host. Its listeners run on the network's own threads and tell
 * the game through these natives; the game reads the online ad parameters from it.
 */
public final class AdSDK {
    private AdSDK() {}

    static {
        VantrelActivity.loadGame();
    }

    public static native void adShowedToJni();
    public static native void adClickedToJni();
    public static native int getLMB();
    public static native int getGBM();
    public static native int getBBM();

    /** The network's "ad shown" listener. */
    public static void onAdShown() { adShowedToJni(); }
    /** The network's "ad clicked" listener. */
    public static void onAdClicked() { adClickedToJni(); }
}
