package com.vantrel.game.test;

/** Test-only natives (libvantrel_jniprobe.so) that drive the game's bridge from Java. */
public final class NativeProbe {
    private NativeProbe() {}

    static {
        com.vantrel.game.VantrelActivity.loadGame();
        System.loadLibrary("vantrel_jniprobe");
    }

    public static native String appVersionId();
    public static native long versionBuffer();
    public static native boolean firstLaunch();
    public static native void overBest(int score);
    public static native String rateContent();
    public static native String deviceId();
    public static native String idfa();
    public static native void appRate();
    public static native void appShare(float score);
    public static native void appRank();
    public static native void highScore(int score);
    public static native void loadingAd();
    public static native void overAd(float x);
    public static native void backgroundAd();
    public static native void pauseAd();
    public static native void restartAd();
    public static native void bmView(int n);
    public static native void bmForRadio();
    public static native void adEvent();
    public static native String fromNativeThread();
    public static native int setting(String key);
    public static native String checkedText(String s);
    public static native void setTelemetry(String baseUrl);
    public static native String requests();
    /** HTTP requests handed over whose handlers have not run. */
    public static native int requestsInFlight();
    /** While held the save writer begins no job (a flush still writes them). */
    public static native void holdWrites(boolean held);
    public static native int queuedWrites();
    /** Saves the game as a save point does; returns the document handed to the writer. */
    public static native String saveGame();
    public static native void applyParameters(String body);
    public static native void setLaunched(boolean launched);
    public static native int liveTouches();
    public static native String telemetryBaseUrl();
    public static native void seed(long seed);
    /** A visible-area point in design units as frame pixels from the top-left: {x, y}. */
    public static native float[] designToFrame(float x, float y);
    public static native int occupiedCells();
    /** The game application's own word on whether start-up has run and the game not ended. */
    public static native boolean gameLaunched();
    /** Frames handed to the renderer so far (a still frame is not). */
    public static native int drawnFrames();
    /** Makes a GL ES 2 context on a pbuffer current on this thread; false when there is none. */
    public static native boolean makeSurface(int width, int height);
    /** Destroys the context and its surface, as a phone drops them in the background. */
    public static native void destroySurface();
    /** The current surface's pixels, RGBA rows top to bottom. */
    public static native byte[] readPixels(int width, int height);
}
