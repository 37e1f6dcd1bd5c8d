package com.vantrel.game;

import android.content.Context;
import android.content.Intent;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

import java.io.File;

/**
 * The phone's answers to the game: the version and first launch of this installation, the
 * addresses from the manifest's meta-data, the store page and sharing through the system's
 * activities. Ads, leaderboards and attribution stay logged until their SDKs are plugged in.
 */
class AndroidServices extends DefaultServices {
    private static final String TAG = "Vantrel";
    private final Context context;
    private final boolean firstLaunch;
    private final String versionName;
    private final Bundle metaData;

    AndroidServices(Context context, String dataDir) {
        this.context = context.getApplicationContext();
        // As on the desktop: a first launch is one whose settings store has no file yet.
        this.firstLaunch = !new File(dataDir, "UserDefault.json").exists();
        String version = super.getAppVersionName();
        Bundle meta = null;
        try {
            PackageManager pm = context.getPackageManager();
            version = pm.getPackageInfo(context.getPackageName(), 0).versionName;
            ApplicationInfo info = pm.getApplicationInfo(context.getPackageName(), PackageManager.GET_META_DATA);
            meta = info.metaData;
        } catch (PackageManager.NameNotFoundException e) {
            Log.w(TAG, "no package information: " + e);
        }
        this.versionName = version;
        this.metaData = meta;
    }

    @Override public String getAppVersionName() { return versionName; }
    @Override public boolean isFirstLaunch() { return firstLaunch; }
    @Override public String getTelemetryUrl() { return meta("com.vantrel.game.TELEMETRY_URL"); }
    @Override public String getStorePageUrl() { return meta("com.vantrel.game.STORE_PAGE_URL"); }

    @Override public void openURL(String url) {
        Intent view = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
        view.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            context.startActivity(view);
        } catch (RuntimeException e) {
            Log.w(TAG, "cannot open " + url + ": " + e);
        }
    }

    @Override public void share(int score) {
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_TEXT, "I scored " + score + " in Vantrel!");
        Intent chooser = Intent.createChooser(send, null);
        chooser.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            context.startActivity(chooser);
        } catch (RuntimeException e) {
            Log.w(TAG, "cannot share: " + e);
        }
    }

    private String meta(String key) {
        String value = metaData == null ? null : metaData.getString(key);
        return value == null ? "" : value;
    }
}
