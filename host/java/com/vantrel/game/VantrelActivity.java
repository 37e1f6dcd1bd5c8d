package com.vantrel.game;

/**
 * The host activity. On a phone it is the Android activity that owns the GL surface; the game
 * calls its static methods (ads, store page, sharing, leaderboards, identifiers) and it calls the
 * game's natives. Everything that needs the phone's services goes through {@link HostServices}.
 */
public class VantrelActivity {
    private static volatile HostServices services = new DefaultServices();
    private static boolean loaded;

    static {
        HostAudio.setPlayer(new DesktopAudio(true));
        loadGame();
    }

    /** Loads libvantrel.so once (java.library.path on the desktop, the APK's lib folder on a phone). */
    public static synchronized void loadGame() {
        if (!loaded) {
            System.loadLibrary("vantrel");
            loaded = true;
        }
    }

    public static void setServices(HostServices s) { services = s; }
    public static HostServices getServices() { return services; }

    // --- called by the game (static methods looked up by name and signature) --------------
    public static String getAppVersionName() { return services.getAppVersionName(); }
    public static boolean isFirstLaunch() { return services.isFirstLaunch(); }
    public static String getDeviceID() { return services.getDeviceID(); }
    public static String getIdfa() { return services.getIdfa(); }
    public static String getText(String key) { return services.getText(key); }
    public static String getTelemetryUrl() { return services.getTelemetryUrl(); }
    public static String getStorePageUrl() { return services.getStorePageUrl(); }
    public static void openURL(String url) { services.openURL(url); }
    public static void share(int score) { services.share(score); }
    public static void showLeaderboards() { services.showLeaderboards(); }
    public static void submitScoreToLeaderBoards(int score) { services.submitScoreToLeaderBoards(score); }
    public static void reportOverBestScoreForAppsFlyer(int score) { services.reportOverBestScoreForAppsFlyer(score); }
    public static void startLoadingAd() { services.startLoadingAd(); }
    public static void startOverAd(float scale) { services.startOverAd(scale); }
    public static void startBackgroundAd() { services.startBackgroundAd(); }
    public static void setBMEnable() { services.setBMEnable(); }
    public static void showBMForRadio() { services.showBMForRadio(); }
    public static void registerAdEvent() { services.registerAdEvent(); }

    // --- the game's callbacks ----------------------------------------------------------------
    /** The application came back to the foreground. */
    public static native void foregroundToJni();
    /** The player watched a rewarded video to the end. */
    public static native void rewardUser();

    // --- the engine's run loop (what the GL surface's renderer calls) -------------------------
    /**
     * Sets the game up: frame size in pixels, the writable and the content directories. Once per
     * activity, paired with its nativeDestroy: a new activity made while the game runs takes it
     * over, and the game ends only with the end of the last activity that called this.
     */
    public static native void nativeInit(int width, int height, String dataDir, String resourceDir);
    /** Runs the game's start-up (first scene); false when the game refused to start. */
    public static native boolean nativeStart();
    /**
     * A GL ES 2 context is current on this thread, the first or a new one after the old was lost
     * (GLSurfaceView.Renderer.onSurfaceCreated): the game makes its textures and shaders in it.
     */
    public static native void nativeSurfaceCreated();
    /** The surface's size in pixels changed (a rotation, a split screen): onSurfaceChanged. */
    public static native void nativeSurfaceChanged(int width, int height);
    /**
     * Draws one frame into the current surface with the real time since the previous one
     * (onDrawFrame); main-thread work handed over by other threads runs here.
     */
    public static native void nativeDrawFrame();
    /**
     * The update of one frame with the real time since the previous one, without drawing; true
     * when the frame changed and must be drawn (a surface that renders on request then asks for
     * a render, whose nativeDrawFrame draws it). Called once a display frame on the GL thread.
     */
    public static native boolean nativeUpdateFrame();
    /** Runs `frames` frames of exactly 1/60 s (tests that need repeatable time). */
    public static native void nativeStepFrames(int frames);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    /**
     * The activity ends (onDestroy): requests in flight are cancelled, the network thread is
     * joined, the last saves reach the disk and the game's runtime is torn down. On the GL thread.
     * The late end of an older activity, while a newer one runs the game, ends nothing. Natives
     * called after the end (other than nativeInit) are ignored.
     */
    public static native void nativeDestroy();

    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;
    /** One pointer of a touch event: phase, pointer id, position in pixels from the top-left. */
    public static native void nativeTouch(int phase, int id, float x, float y);
}
