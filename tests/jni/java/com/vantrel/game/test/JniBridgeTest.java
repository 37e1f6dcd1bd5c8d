package com.vantrel.game.test;

import com.vantrel.game.AdSDK;
import com.vantrel.game.VantrelActivity;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * The game loaded by a real Java VM through the host classes: every outgoing call reaches the
 * test host with the right arguments, and the native callbacks are found and do their work.
 * Arguments: a scratch directory (the writable directory of this run).
 */
public final class JniBridgeTest {
    private static final TestHost host = new TestHost();
    private static String data;

    private JniBridgeTest() {}

    private static List<String> calls(Runnable r) {
        host.clear();
        r.run();
        return host.calls();
    }

    private static List<String> list(String... s) { return Arrays.asList(s); }

    public static void main(String[] args) {
        data = Check.freshDirectory(args[0]);
        VantrelActivity.setServices(host);
        VantrelActivity.nativeInit(1080, 2340, data, "");
        // Reports go nowhere (nothing listens on port 9 here); only the URLs handed over count.
        NativeProbe.setTelemetry("http://127.0.0.1:9");

        outgoingCalls();
        textResults();
        failuresOnTheHostSide();
        onlineParameters();
        adCallbacks();
        rewards();
        foreground();
        Check.finish("JniBridgeTest");
    }

    private static void outgoingCalls() {
        Check.equal("startOverAd(1)", list("startOverAd(" + (1.0f * 0.4f) + ")"), calls(() -> NativeProbe.overAd(1.0f)));
        Check.equal("startOverAd(1) is 0.4", list("startOverAd(0.4)"), calls(() -> NativeProbe.overAd(1.0f)));
        Check.equal("startOverAd(1.7)", list("startOverAd(" + (1.7f * 0.4f) + ")"), calls(() -> NativeProbe.overAd(1.7f)));
        Check.equal("share 99.99", list("share(99)"), calls(() -> NativeProbe.appShare(99.99f)));
        Check.equal("share -2.5", list("share(-2)"), calls(() -> NativeProbe.appShare(-2.5f)));
        Check.equal("showBMView(-1)", Collections.emptyList(), calls(() -> NativeProbe.bmView(-1)));
        Check.equal("showBMView(0)", list("setBMEnable()"), calls(() -> NativeProbe.bmView(0)));
        Check.equal("showBMView(7)", list("setBMEnable()"), calls(() -> NativeProbe.bmView(7)));
        Check.equal("appsflyer", list("reportOverBestScoreForAppsFlyer(4321)"), calls(() -> NativeProbe.overBest(4321)));
        Check.equal("rank", list("showLeaderboards()"), calls(NativeProbe::appRank));
        Check.equal("high score", list("submitScoreToLeaderBoards(777)"), calls(() -> NativeProbe.highScore(777)));
        Check.equal("loading ad", list("startLoadingAd()"), calls(NativeProbe::loadingAd));
        Check.equal("background ad does nothing", Collections.emptyList(), calls(NativeProbe::backgroundAd));
        Check.equal("pause ad does nothing", Collections.emptyList(), calls(NativeProbe::pauseAd));
        Check.equal("restart ad", list("startBackgroundAd()"), calls(NativeProbe::restartAd));
        Check.equal("online parameters arrived", list("showBMForRadio()"), calls(NativeProbe::bmForRadio));
        Check.equal("ad events", list("registerAdEvent()"), calls(NativeProbe::adEvent));
        List<String> rate = calls(NativeProbe::appRate);
        Check.isTrue("store page opened: " + rate, rate.size() == 1 && rate.get(0).startsWith("openURL(https://"));
        host.version = "5.0";
        List<String> threaded = calls(() -> Check.equal("version from a native thread", "5.0",
                NativeProbe.fromNativeThread()));
        Check.equal("calls from an unattached native thread", list("showLeaderboards()", "getAppVersionName()"), threaded);
    }

    private static void textResults() {
        host.version = "1.4.2";
        Check.equal("version", "1.4.2", NativeProbe.appVersionId());
        long buffer = NativeProbe.versionBuffer();
        host.version = "1.5";
        Check.equal("second version", "1.5", NativeProbe.appVersionId());
        Check.isTrue("one version buffer", buffer == NativeProbe.versionBuffer());
        host.rateText = "Rate Vantrel \u2605\u2605\u2605\u2605\u2605";
        Check.equal("rate text", host.rateText, NativeProbe.rateContent());
        Check.equal("rate text key", list("getText(rateText)"), calls(NativeProbe::rateContent));
        host.deviceId = "Ger\u00e4t-\ud83d\ude00";
        Check.equal("non-ASCII identifier round trip", host.deviceId, NativeProbe.deviceId());
        host.idfa = "x".repeat(150);
        Check.equal("long identifier cut to 99 bytes", "x".repeat(99), NativeProbe.idfa());
        host.version = "\u00e9".repeat(30);
        Check.equal("long version cut at a whole character", "\u00e9".repeat(24), NativeProbe.appVersionId());
        host.firstLaunch = true;
        Check.isTrue("first launch", NativeProbe.firstLaunch());
        host.firstLaunch = false;
        Check.isTrue("not first launch", !NativeProbe.firstLaunch());
        host.version = "1.4.2";
        host.deviceId = "device-1";
        // Texts the host hands in (nativeInit's folders) are refused the same way.
        Check.equal("a handed-in folder holding a NUL", "", NativeProbe.checkedText("/data/a\u0000/b"));
        Check.equal("a handed-in folder", "/data/a\u00e9/b", NativeProbe.checkedText("/data/a\u00e9/b"));
    }

    private static void failuresOnTheHostSide() {
        host.shareThrows = true;
        Check.equal("throwing share was called", list("share(5)"), calls(() -> NativeProbe.appShare(5)));
        host.shareThrows = false;
        Check.equal("next call after an exception", list("share(6)"), calls(() -> NativeProbe.appShare(6)));
        host.version = null;
        Check.equal("null string answer", "", NativeProbe.appVersionId());
        host.version = "1.4\u0000-beta";
        Check.equal("a version holding a NUL is a bad answer, not a cut one", "", NativeProbe.appVersionId());
        host.version = "1.4.2";
    }

    private static void onlineParameters() {
        Check.equal("getLMB before", 0, AdSDK.getLMB());
        Check.equal("getGBM before", 0, AdSDK.getGBM());
        Check.equal("getBBM before", 0, AdSDK.getBBM());
        List<String> c = calls(() -> NativeProbe.applyParameters("{\"bonus_l\":\"3\",\"bonus_g\":\"10\",\"bonus_b\":\"0\"}"));
        Check.equal("host told once", 1, Collections.frequency(c, "showBMForRadio()"));
        int[] fromThread = new int[3];
        Check.onOtherThread(() -> {
            fromThread[0] = AdSDK.getLMB();
            fromThread[1] = AdSDK.getGBM();
            fromThread[2] = AdSDK.getBBM();
        });
        Check.equal("parameters read on a host thread", "[3, 10, 0]", Arrays.toString(fromThread));
        Check.equal("array answer tells nobody", Collections.emptyList(), calls(() -> NativeProbe.applyParameters("[]")));
        Check.equal("getGBM kept", 10, AdSDK.getGBM());
    }

    private static void adCallbacks() {
        NativeProbe.requests();
        host.deviceId = "device-1";
        Check.onOtherThread(() -> {
            AdSDK.adShowedToJni();
            AdSDK.onAdClicked();
        });
        Check.equal("nothing sent from the host thread", "", NativeProbe.requests());
        VantrelActivity.nativeStepFrames(1);
        String sent = NativeProbe.requests();
        String id = NativeProbe.deviceId();
        Check.equal("ad reports on the next frame",
                "http://127.0.0.1:9/app/AdShow.php?app_type=4&virtual_device_id=" + telemetryId() + "&version=1.4.2\n"
                        + "http://127.0.0.1:9/app/AdClick.php?app_type=4&virtual_device_id=" + telemetryId()
                        + "&version=1.4.2\n",
                sent);
        Check.isTrue("device id " + id, !id.isEmpty());
    }

    // The telemetry client read the identifier once, when it was created (the first report).
    private static String telemetryId() { return "device-1"; }

    private static void rewards() {
        Check.equal("no reward yet", 0, NativeProbe.setting("flushNum"));
        Check.onOtherThread(() -> {
            for (int i = 0; i < 3; ++i) VantrelActivity.rewardUser();
        });
        Check.equal("rewards on disk before the callbacks return", 3, Check.settingOnDisk(data, "flushNum"));
        VantrelActivity.nativeStepFrames(1);
        Check.equal("three rewards", 3, NativeProbe.setting("flushNum"));
        Check.equal("counted once", 3, Check.settingOnDisk(data, "flushNum"));
    }

    private static void foreground() {
        NativeProbe.requests();
        NativeProbe.setLaunched(false);
        VantrelActivity.foregroundToJni();
        VantrelActivity.nativeStepFrames(2);
        Check.equal("foreground before start-up reports nothing", "", NativeProbe.requests());
        NativeProbe.setLaunched(true);
        Check.onOtherThread(VantrelActivity::foregroundToJni);
        VantrelActivity.nativeStepFrames(1);
        String sent = NativeProbe.requests();
        Check.isTrue("one play-time report: " + sent,
                sent.startsWith("http://127.0.0.1:9/GameTimeLog.php?virtual_device_id=device-1&app_type=4&open_time=")
                        && sent.indexOf('\n') == sent.length() - 1);
        String open = between(sent, "open_time=", "&");
        String update = between(sent, "update_time=", "&");
        Check.isTrue("open time reset to now: " + sent, !open.isEmpty() && open.equals(update));
    }

    private static String between(String s, String from, String to) {
        int a = s.indexOf(from);
        if (a < 0) return "";
        a += from.length();
        int b = s.indexOf(to, a);
        return b < 0 ? s.substring(a) : s.substring(a, b);
    }
}
