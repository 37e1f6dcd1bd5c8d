package com.vantrel.game;

import java.util.UUID;

/** The host's answers before real services are installed: plain values, ads only logged. */
public class DefaultServices implements HostServices {
    private final String deviceId = UUID.randomUUID().toString();
    private boolean adEventsRegistered;

    @Override public String getAppVersionName() { return "1.0.0"; }
    @Override public boolean isFirstLaunch() { return false; }
    @Override public String getDeviceID() { return deviceId; }
    @Override public String getIdfa() { return ""; }
    @Override public String getText(String key) {
        return "rateText".equals(key) ? "If you like the game, a few stars in the store help us a lot!" : "";
    }
    @Override public void openURL(String url) { log("open " + url); }
    @Override public void share(int score) { log("share " + score); }
    @Override public void showLeaderboards() { log("leaderboards"); }
    @Override public void submitScoreToLeaderBoards(int score) { log("submit score " + score); }
    @Override public void reportOverBestScoreForAppsFlyer(int score) { log("attribution best " + score); }
    @Override public void startLoadingAd() { log("loading ad"); }
    @Override public void startOverAd(float scale) { log("game-over ad " + scale); }
    @Override public void startBackgroundAd() { log("restart ad"); }
    @Override public void setBMEnable() { log("banner on"); }
    @Override public void showBMForRadio() {
        log("online parameters " + AdSDK.getLMB() + " " + AdSDK.getGBM() + " " + AdSDK.getBBM());
    }
    @Override public void registerAdEvent() { adEventsRegistered = true; }

    public boolean adEventsRegistered() { return adEventsRegistered; }

    private static void log(String line) { System.out.println("host: " + line); }
}
