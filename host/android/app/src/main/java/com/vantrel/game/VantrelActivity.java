package com.vantrel.game;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * The phone's activity: it owns the GL surface and the sound, and is the class the game calls
 * (the same static methods and natives as the desktop JVM host's VantrelActivity, which the JNI
 * tests run). The surface's renderer drives the game on the GL thread; the activity's life cycle
 * reaches the game as pause and resume on that thread.
 */
public class VantrelActivity extends Activity {
    private static final String TAG = "Vantrel";
    private static volatile HostServices services = new DefaultServices();
    private static boolean loaded;

    private GameSurfaceView surface;
    private AndroidAudio audio;

    static {
        loadGame();
    }

    /** Loads libvantrel.so once, from the APK's lib folder. */
    public static synchronized void loadGame() {
        if (!loaded) {
            System.loadLibrary("vantrel");
            loaded = true;
        }
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        String content = ContentInstaller.install(this);
        String data = ContentInstaller.dataFolder(this);
        setServices(new AndroidServices(this, data));
        audio = new AndroidAudio();
        HostAudio.setPlayer(audio);
        surface = new GameSurfaceView(this, new GameRenderer(data, content));
        setContentView(surface);
        Log.i(TAG, "content in " + content + ", data in " + data);
    }

    @Override
    protected void onPause() {
        super.onPause();
        surface.queueEvent(VantrelActivity::nativeOnPause);
        surface.onPause();
        audio.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        audio.onResume();
        surface.onResume();
        surface.queueEvent(() -> {
            nativeOnResume();
            foregroundToJni();
        });
    }

    @Override
    protected void onDestroy() {
        // The game ends on its GL thread, which still runs queued events while paused and goes
        // only when the surface is detached after this returns: wait for it so the network thread
        // is joined and the saves are on disk before the activity goes.
        CountDownLatch ended = new CountDownLatch(1);
        surface.queueEvent(() -> {
            nativeDestroy();
            ended.countDown();
        });
        try {
            if (!ended.await(5, TimeUnit.SECONDS)) Log.w(TAG, "the game did not end within 5 s");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        HostAudio.setPlayer(null);
        audio.release();
        super.onDestroy();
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
    public static native void foregroundToJni();
    public static native void rewardUser();

    // --- the engine's run loop (GameRenderer calls these on the GL thread) --------------------
    /** Once per activity (its renderer's first surface), paired with its nativeDestroy. */
    public static native void nativeInit(int width, int height, String dataDir, String resourceDir);
    public static native boolean nativeStart();
    public static native void nativeSurfaceCreated();
    public static native void nativeSurfaceChanged(int width, int height);
    public static native void nativeDrawFrame();
    /** The frame's update without drawing; true when it must be drawn (see GameSurfaceView). */
    public static native boolean nativeUpdateFrame();
    /** Frames of exactly 1/60 s; the phone draws with nativeDrawFrame, tests step with this. */
    public static native void nativeStepFrames(int frames);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    /**
     * onDestroy: the game stops its threads, saves and tears down (on the GL thread), unless a
     * newer activity has taken the game over: then only this activity's share ends.
     */
    public static native void nativeDestroy();

    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;
    public static native void nativeTouch(int phase, int id, float x, float y);
}
