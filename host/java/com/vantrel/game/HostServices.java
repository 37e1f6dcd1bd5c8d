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
