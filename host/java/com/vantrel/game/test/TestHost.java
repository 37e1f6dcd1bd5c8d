package com.vantrel.game.test;

import com.vantrel.game.HostServices;

import java.util.ArrayList;
import java.util.List;

/** A host for tests: answers with the values set in its fields and records every call. */
public class TestHost implements HostServices {
    public volatile String version = "2.3.4";
    public volatile boolean firstLaunch = true;
    public volatile String deviceId = "device-1";
    public volatile String idfa = "idfa-1";
    public volatile String rateText = "Rate us";
    public volatile String telemetryUrl = "";
    public volatile String storePageUrl = "";
    /** When set, share() throws, as a broken host service would. */
    public volatile boolean shareThrows;

    private final List<String> calls = new ArrayList<>();

    public synchronized List<String> calls() { return new ArrayList<>(calls); }
    public synchronized void clear() { calls.clear(); }
    private synchronized void record(String call) { calls.add(call); }

    @Override public String getAppVersionName() { record("getAppVersionName()"); return version; }
    @Override public boolean isFirstLaunch() { record("isFirstLaunch()"); return firstLaunch; }
    @Override public String getDeviceID() { record("getDeviceID()"); return deviceId; }
    @Override public String getIdfa() { record("getIdfa()"); return idfa; }
    @Override public String getText(String key) { record("getText(" + key + ")"); return rateText; }
    @Override public String getTelemetryUrl() { record("getTelemetryUrl()"); return telemetryUrl; }
    @Override public String getStorePageUrl() { record("getStorePageUrl()"); return storePageUrl; }
    @Override public void openURL(String url) { record("openURL(" + url + ")"); }
    @Override public void share(int score) {
        record("share(" + score + ")");
        if (shareThrows) throw new IllegalStateException("share service down");
    }
    @Override public void showLeaderboards() { record("showLeaderboards()"); }
    @Override public void submitScoreToLeaderBoards(int score) { record("submitScoreToLeaderBoards(" + score + ")"); }
    @Override public void reportOverBestScoreForAppsFlyer(int score) {
        record("reportOverBestScoreForAppsFlyer(" + score + ")");
    }
    @Override public void startLoadingAd() { record("startLoadingAd()"); }
    @Override public void startOverAd(float scale) { record("startOverAd(" + scale + ")"); }
    @Override public void startBackgroundAd() { record("startBackgroundAd()"); }
    @Override public void setBMEnable() { record("setBMEnable()"); }
    @Override public void showBMForRadio() { record("showBMForRadio()"); }
    @Override public void registerAdEvent() { record("registerAdEvent()"); }
}
