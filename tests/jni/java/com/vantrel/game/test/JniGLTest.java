package com.vantrel.game.test;

import com.vantrel.game.VantrelActivity;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;

/**
 * The phone library draws what the desktop draws. A host-made GL ES 2 context on a 640 x 1136
 * pbuffer is current on this thread (the host's GL thread); the library starts a saved game and
 * steps to its play screen, and the pixels read back match the desktop's offscreen screenshot of
 * the same frame. Then the context is lost and a new one made: the next frame matches again.
 * Arguments: a scratch directory, the content directory, the vantrel executable, a saved game.
 */
public final class JniGLTest {
    private static final int WIDTH = 640, HEIGHT = 1136;
    private static final long SEED = 20261225L;
    // Start-up and the loading scene, then the play screen at rest.
    private static final int FRAMES = 240;
    // A channel may differ this much (rounding of the same driver on another target).
    private static final int TOLERANCE = 3;

    private JniGLTest() {}

    public static void main(String[] args) throws Exception {
        String scratch = Check.freshDirectory(args[0]);
        String content = args[1];
        Path vantrel = Path.of(args[2]);
        Path save = Path.of(args[3]);

        BufferedImage[] desktop = desktopScreenshots(Path.of(scratch, "desktop"), content, vantrel, save);
        if (desktop == null) {
            Check.finish("JniGLTest");
            return;
        }

        if (!NativeProbe.makeSurface(WIDTH, HEIGHT)) {
            System.out.println("JniGLTest: no GL ES 2 context on this machine; nothing to compare");
            Check.finish("JniGLTest");
            return;
        }
        TestHost host = new TestHost();
        host.firstLaunch = false;
        VantrelActivity.setServices(host);
        String data = Check.freshDirectory(scratch + "/phone");
        Files.copy(save, Path.of(data, "game.json"), StandardCopyOption.REPLACE_EXISTING);
        NativeProbe.seed(SEED);
        VantrelActivity.nativeInit(WIDTH, HEIGHT, data, content);
        VantrelActivity.nativeSurfaceCreated();
        VantrelActivity.nativeSurfaceChanged(WIDTH, HEIGHT);
        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
        VantrelActivity.nativeStepFrames(FRAMES);
        compare("the play screen", desktop[0], NativeProbe.readPixels(WIDTH, HEIGHT));

        // The phone drops its context in the background and makes a new one on return.
        VantrelActivity.nativeOnPause();
        NativeProbe.destroySurface();
        Check.isTrue("a new context", NativeProbe.makeSurface(WIDTH, HEIGHT));
        VantrelActivity.nativeSurfaceCreated();
        VantrelActivity.nativeSurfaceChanged(WIDTH, HEIGHT);
        VantrelActivity.nativeOnResume();
        VantrelActivity.nativeStepFrames(1);
        compare("the first frame in the new context", desktop[1], NativeProbe.readPixels(WIDTH, HEIGHT));

        // Real-time frames draw into the surface too.
        VantrelActivity.nativeDrawFrame();
        VantrelActivity.nativeDrawFrame();
        compare("a frame on the host's clock", desktop[1], NativeProbe.readPixels(WIDTH, HEIGHT));
        NativeProbe.destroySurface();
        Check.finish("JniGLTest");
    }

    /** Frame FRAMES and the frame after it, drawn by the desktop's headless driver; null when it has no GL. */
    private static BufferedImage[] desktopScreenshots(Path dir, String content, Path vantrel, Path save)
            throws IOException, InterruptedException {
        Files.createDirectories(dir.resolve("data"));
        Files.copy(save, dir.resolve("data/game.json"), StandardCopyOption.REPLACE_EXISTING);
        Path first = dir.resolve("play.png"), second = dir.resolve("next.png");
        Path script = dir.resolve("script.txt");
        Files.write(script, List.of("frames " + FRAMES, "screenshot " + first, "frames 1", "screenshot " + second,
                "quit"), StandardCharsets.UTF_8);
        ProcessBuilder run = new ProcessBuilder(vantrel.toString(), "--headless", "--script", script.toString(),
                "--trace", dir.resolve("trace.jsonl").toString(), "--data-dir", dir.resolve("data").toString(),
                "--resources", content, "--seed", Long.toString(SEED), "--frame-size", WIDTH + "x" + HEIGHT);
        run.environment().put("SDL_VIDEODRIVER", "offscreen");
        run.environment().put("SDL_AUDIODRIVER", "dummy");
        // The software GL driver keeps allocations of its own until exit.
        run.environment().put("ASAN_OPTIONS", "detect_leaks=0");
        run.environment().remove("LD_PRELOAD");
        run.redirectErrorStream(true);
        run.redirectOutput(dir.resolve("output.txt").toFile());
        Process process = run.start();
        Check.isTrue("the headless driver ends", process.waitFor(120, TimeUnit.SECONDS));
        Check.equal("the headless driver's exit code", 0, process.exitValue());
        if (!Files.exists(first) || !Files.exists(second)) {
            System.out.println("JniGLTest: the desktop has no GL ES context here; nothing to compare");
            return null;
        }
        return new BufferedImage[] {ImageIO.read(first.toFile()), ImageIO.read(second.toFile())};
    }

    /** The surface's RGBA pixels against the screenshot, channel by channel. */
    private static void compare(String what, BufferedImage expected, byte[] rgba) {
        Check.equal(what + ": screenshot size", WIDTH + "x" + HEIGHT, expected.getWidth() + "x" + expected.getHeight());
        Check.equal(what + ": pixels read", WIDTH * HEIGHT * 4, rgba.length);
        if (rgba.length != WIDTH * HEIGHT * 4) return;
        int differing = 0, worst = 0, lit = 0;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                int want = expected.getRGB(x, y);
                int at = (y * WIDTH + x) * 4;
                int r = rgba[at] & 0xff, g = rgba[at + 1] & 0xff, b = rgba[at + 2] & 0xff;
                int d = Math.max(Math.abs(r - ((want >> 16) & 0xff)),
                        Math.max(Math.abs(g - ((want >> 8) & 0xff)), Math.abs(b - (want & 0xff))));
                worst = Math.max(worst, d);
                if (d > TOLERANCE) differing++;
                if (r + g + b > 60) lit++;
            }
        }
        Check.isTrue(what + ": drawn (" + lit + " lit pixels)", lit > WIDTH * HEIGHT / 8);
        Check.equal(what + ": pixels off by more than " + TOLERANCE + " (worst " + worst + ")", 0, differing);
    }
}
