package com.vantrel.game.test;

import com.vantrel.game.VantrelActivity;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Plays a headless driver script through the host's natives, as a phone's surface and activity
 * would deliver it: frames, touches in frame pixels, pause and resume. Frames are 1/60 s, as in
 * the driver, so both runs see the same game.
 */
public final class ScriptPlayer {
    private static final int FINGER = 0;

    private ScriptPlayer() {}

    public static void play(Path script) throws IOException {
        for (String raw : Files.readAllLines(script)) {
            int hash = raw.indexOf('#');
            String line = (hash >= 0 ? raw.substring(0, hash) : raw).trim();
            if (!line.isEmpty()) run(line.split("\\s+"));
        }
    }

    private static void run(String[] w) {
        switch (w[0]) {
            case "frames": VantrelActivity.nativeStepFrames(Integer.parseInt(w[1])); break;
            case "down": touch(VantrelActivity.TOUCH_BEGAN, w[1], w[2]); break;
            case "move": touch(VantrelActivity.TOUCH_MOVED, w[1], w[2]); break;
            case "up": touch(VantrelActivity.TOUCH_ENDED, w[1], w[2]); break;
            case "drag": drag(f(w[1]), f(w[2]), f(w[3]), f(w[4]), Integer.parseInt(w[5])); break;
            case "background": VantrelActivity.nativeOnPause(); break;
            case "foreground":
                VantrelActivity.nativeOnResume();
                VantrelActivity.foregroundToJni();
                break;
            case "dump":
            case "screenshot":
                break;
            default: throw new IllegalArgumentException("script command not played here: " + w[0]);
        }
    }

    private static float f(String s) { return Float.parseFloat(s); }

    private static void touch(int phase, float x, float y) {
        float[] p = NativeProbe.designToFrame(x, y);
        VantrelActivity.nativeTouch(phase, FINGER, p[0], p[1]);
    }

    private static void touch(int phase, String x, String y) { touch(phase, f(x), f(y)); }

    // As the driver drags: down, then one frame and one move per step, then up.
    private static void drag(float x1, float y1, float x2, float y2, int steps) {
        touch(VantrelActivity.TOUCH_BEGAN, x1, y1);
        int n = Math.max(1, steps);
        for (int i = 1; i <= n; i++) {
            VantrelActivity.nativeStepFrames(1);
            float t = (float) i / n;
            touch(VantrelActivity.TOUCH_MOVED, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        touch(VantrelActivity.TOUCH_ENDED, x2, y2);
    }
}
