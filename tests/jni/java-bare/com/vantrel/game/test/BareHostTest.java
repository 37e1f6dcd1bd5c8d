package com.vantrel.game.test;

import com.vantrel.game.AdSDK;
import com.vantrel.game.VantrelActivity;

/**
 * The game loaded by a host activity that lacks every method: each call yields its empty
 * default and nothing throws, and the natives still work. Argument: a scratch directory.
 */
public final class BareHostTest {
    private BareHostTest() {}

    public static void main(String[] args) {
        VantrelActivity.nativeInit(720, 1280, Check.freshDirectory(args[0]), "");
        NativeProbe.setTelemetry("http://127.0.0.1:9");

        Check.equal("version", "", NativeProbe.appVersionId());
        Check.equal("rate text", "", NativeProbe.rateContent());
        Check.equal("device id", "", NativeProbe.deviceId());
        Check.equal("idfa", "", NativeProbe.idfa());
        Check.isTrue("first launch is false", !NativeProbe.firstLaunch());
        NativeProbe.appShare(12.5f);
        NativeProbe.overAd(1.7f);
        NativeProbe.bmView(3);
        NativeProbe.appRate();
        NativeProbe.appRank();
        NativeProbe.adEvent();
        Check.equal("a native thread too", "", NativeProbe.fromNativeThread());

        AdSDK.adShowedToJni();
        VantrelActivity.nativeStepFrames(1);
        Check.equal("empty values travel as empty",
                "http://127.0.0.1:9/app/AdShow.php?app_type=4&virtual_device_id=&version=\n", NativeProbe.requests());
        VantrelActivity.rewardUser();
        VantrelActivity.nativeStepFrames(1);
        Check.equal("one reward on a fresh installation", 1, NativeProbe.setting("flushNum"));
        Check.equal("getLMB", 0, AdSDK.getLMB());
        Check.finish("BareHostTest");
    }
}
