package com.vantrel.game;

/**
 * What answers the game's calls into the host. A phone build plugs its ad network, store,
 * sharing, leaderboard and attribution services in here; tests plug in a recording host.
 * Called on the game's main (GL) thread.
 */
public interface HostServices {
    String getAppVersionName();
    boolean isFirstLaunch();
    String getDeviceID();
    String getIdfa();
    String getText(String key);
    /**
     * The telemetry service's base URL ("https://t.example.com"), asked once before start-up;
     * "" sends no reports.
     */
    default String getTelemetryUrl() { return ""; }
    /** The store page that the rate prompt opens, asked once before start-up; "" keeps the game's own. */
    default String getStorePageUrl() { return ""; }
    void openURL(String url);
    void share(int score);
    void showLeaderboards();
    void submitScoreToLeaderBoards(int score);
    void reportOverBestScoreForAppsFlyer(int score);
    void startLoadingAd();
    void startOverAd(float scale);
    void startBackgroundAd();
    void setBMEnable();
    void showBMForRadio();
    void registerAdEvent();
}
