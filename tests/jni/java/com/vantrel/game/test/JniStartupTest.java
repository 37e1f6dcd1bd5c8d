package com.vantrel.game.test;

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
        VantrelActivity.nativeInit(1080, 2340, Check.freshDirectory(args[0]), args[1]);
        NativeProbe.setTelemetry("http://127.0.0.1:9");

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
        VantrelActivity.nativeOnResume();
        VantrelActivity.foregroundToJni();
        VantrelActivity.nativeStepFrames(2);
        String resumed = NativeProbe.requests();
        Check.isTrue("foreground callback starts a new period: " + resumed,
                anyStartsWith(resumed, base + "/GameTimeLog.php?"));
        Check.finish("JniStartupTest");
    }
}
