package com.vantrel.game.test;

import com.vantrel.game.VantrelActivity;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * The phone library draws a frame only when it changed, as a surface that renders on request
 * needs: once the play screen is at rest the renderer is asked for nothing and the frame's update
 * says so; a touch makes the update answer "draw" and the host's draw then draws; the idle shine,
 * which nothing but time starts, is drawn when it comes due. With a host-made GL ES 2 context
 * where the machine has one, else with the library's own undrawn frames.
 * Arguments: a scratch directory, the content directory, a saved game.
 */
public final class JniStillFrameTest {
    private static final int WIDTH = 640, HEIGHT = 1136;

    private JniStillFrameTest() {}

    /** Frames drawn while `frames` frames of 1/60 s run. */
    private static int drawnIn(int frames) {
        int before = NativeProbe.drawnFrames();
        VantrelActivity.nativeStepFrames(frames);
        return NativeProbe.drawnFrames() - before;
    }

    private static void touch(int phase, float x, float y) {
        float[] p = NativeProbe.designToFrame(x, y);
        VantrelActivity.nativeTouch(phase, 0, p[0], p[1]);
    }

    public static void main(String[] args) throws Exception {
        String scratch = Check.freshDirectory(args[0]);
        boolean gl = NativeProbe.makeSurface(WIDTH, HEIGHT);
        if (!gl) System.out.println("JniStillFrameTest: no GL ES 2 context here; frames go undrawn");
        TestHost host = new TestHost();
        host.firstLaunch = false;
        VantrelActivity.setServices(host);
        String data = Check.freshDirectory(scratch + "/data");
        Files.copy(Path.of(args[2]), Path.of(data, "game.json"), StandardCopyOption.REPLACE_EXISTING);
        NativeProbe.seed(7);
        VantrelActivity.nativeInit(WIDTH, HEIGHT, data, args[1]);
        if (gl) VantrelActivity.nativeSurfaceCreated();
        VantrelActivity.nativeSurfaceChanged(WIDTH, HEIGHT);
        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());

        // The loading scene, then the play screen's pieces settle; the first idle shine comes
        // five seconds into play.
        Check.isTrue("the loading scene and the play screen are drawn", drawnIn(200) > 100);
        Check.equal("the play screen at rest: nothing drawn in 80 frames", 0, drawnIn(80));
        for (int i = 0; i < 3; i++) {
            Check.isTrue("at rest the update asks for no draw", !VantrelActivity.nativeUpdateFrame());
        }

        // A finger lifts the piece of the first tray slot: the update asks for a draw, and the
        // draw the host then makes is the one frame drawn.
        int before = NativeProbe.drawnFrames();
        touch(VantrelActivity.TOUCH_BEGAN, 120, 190);
        Check.isTrue("a touch makes the update ask for a draw", VantrelActivity.nativeUpdateFrame());
        Check.equal("nothing is drawn before the host asks", before, NativeProbe.drawnFrames());
        VantrelActivity.nativeDrawFrame();
        Check.equal("the host's draw draws that frame", before + 1, NativeProbe.drawnFrames());
        touch(VantrelActivity.TOUCH_ENDED, 120, 190);
        Check.isTrue("the piece going back is drawn", drawnIn(30) > 0);
        Check.equal("at rest again: nothing drawn", 0, drawnIn(30));

        // The idle shine is due within five seconds of play: time alone brings it on screen.
        Check.isTrue("the idle shine is drawn when it comes due", drawnIn(300) > 0);
        // A draw the system asks for on its own is always drawn: it presents what is left.
        before = NativeProbe.drawnFrames();
        VantrelActivity.nativeDrawFrame();
        Check.equal("a draw nobody asked the update for", before + 1, NativeProbe.drawnFrames());
        VantrelActivity.nativeDestroy();
        if (gl) NativeProbe.destroySurface();
        Check.finish("JniStillFrameTest");
    }
}
