package com.vantrel.game.test;

import com.vantrel.game.AdSDK;
import com.vantrel.game.VantrelActivity;

import java.util.List;

/**
 * The whole game started by the Java host as a phone starts it: nativeInit with the surface,
 * nativeStart, then frames. Start-up must ask the host for the first launch, register for ad
 * events and send its four reports; the loading scene's end asks for the loading ad; the
 * background and foreground notifications report play time.
 * Arguments: a scratch directory, the content directory.
 */
public final class JniStartupTest {
    private JniStartupTest() {}

    private static boolean anyStartsWith(String lines, String prefix) {
        for (String l : lines.split("\n")) {
            if (l.startsWith(prefix)) return true;
        }
        return false;
    }

    public static void main(String[] args) {
        TestHost host = new TestHost();
        host.firstLaunch = true;
        VantrelActivity.setServices(host);
        String data = Check.freshDirectory(args[0]);
        VantrelActivity.nativeInit(1080, 2340, data, args[1]);
        Check.isTrue("the host is asked for the telemetry URL: " + host.calls(),
                host.calls().contains("getTelemetryUrl()"));
        Check.equal("an empty answer keeps telemetry off", "", NativeProbe.telemetryBaseUrl());
        NativeProbe.setTelemetry("http://127.0.0.1:9");
        // Before start-up: it must not count as a return to the foreground once the game runs.
        Check.onOtherThread(VantrelActivity::foregroundToJni);

        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
        List<String> calls = host.calls();
        Check.isTrue("first launch asked: " + calls, calls.contains("isFirstLaunch()"));
        Check.isTrue("ad events registered: " + calls, calls.contains("registerAdEvent()"));
        String sent = NativeProbe.requests();
        String base = "http://127.0.0.1:9";
        Check.isTrue("device report first, 1080 x 2340: " + sent,
                sent.startsWith(base + "/Device.php?virtual_device_id=device-1&system_type=1&frame_width=1080"
                        + "&frame_height=2340&idfa=idfa-1\n"));
        Check.isTrue("play time with reset", anyStartsWith(sent, base + "/GameTimeLog.php?virtual_device_id=device-1"));
        Check.isTrue("online parameters", sent.contains(base + "/app/GetOnlineParameter.php?app_type=4\n"));
        Check.isTrue("install on first launch", sent.contains(base + "/AD/Install.php?app_type=4&idfa=idfa-1\n"));

        host.clear();
        VantrelActivity.nativeStepFrames(130);
        Check.isTrue("loading ad at the end of the loading scene: " + host.calls(),
                host.calls().contains("startLoadingAd()"));
        String early = NativeProbe.requests();
        Check.isTrue("a foreground notification from before start-up reports nothing: " + early,
                !anyStartsWith(early, base + "/GameTimeLog.php?"));

        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_BEGAN, 0, 540, 2000);
        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_BEGAN, 1, 100, 100);
        Check.equal("two fingers down", 2, NativeProbe.liveTouches());
        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_MOVED, 0, 560, 1900);
        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_ENDED, 0, 560, 1900);
        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_CANCELLED, 1, 100, 100);
        VantrelActivity.nativeTouch(VantrelActivity.TOUCH_ENDED, 7, 1, 1);  // never began
        VantrelActivity.nativeTouch(9, 0, 1, 1);  // no such phase
        VantrelActivity.nativeStepFrames(1);
        Check.equal("all fingers up", 0, NativeProbe.liveTouches());

        NativeProbe.requests();
        VantrelActivity.nativeOnPause();
        String paused = NativeProbe.requests();
        Check.isTrue("background reports play time: " + paused, anyStartsWith(paused, base + "/GameTimeLog.php?"));
        // In the background the host stops drawing: no frame runs until the resume.
        Check.onOtherThread(() -> {
            AdSDK.adShowedToJni();
            VantrelActivity.rewardUser();
            AdSDK.adClickedToJni();
        });
        Check.equal("a reward in the background is on disk at once", 1, Check.settingOnDisk(data, "flushNum"));
        Check.equal("ad reports wait for the game to run", "", NativeProbe.requests());
        VantrelActivity.nativeOnResume();
        VantrelActivity.foregroundToJni();
        VantrelActivity.nativeStepFrames(2);
        String resumed = NativeProbe.requests();
        String show = base + "/app/AdShow.php?", click = base + "/app/AdClick.php?", time = base + "/GameTimeLog.php?";
        Check.isTrue("ad reports from the background, then the new period, in order: " + resumed,
                resumed.startsWith(show) && resumed.indexOf(click) > 0 && resumed.indexOf(time) > resumed.indexOf(click));
        Check.equal("the reward counted once", 1, Check.settingOnDisk(data, "flushNum"));
        Check.finish("JniStartupTest");
    }
}
