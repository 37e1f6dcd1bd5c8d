package com.vantrel.game.test;

import com.sun.net.httpserver.HttpServer;

import com.vantrel.game.AdSDK;
import com.vantrel.game.DesktopAudio;
import com.vantrel.game.HostAudio;
import com.vantrel.game.VantrelActivity;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The phone library's sound and telemetry, through the Java host. One script (three placements,
 * the sound switched off before the second and on again before the third) is played by the
 * headless driver and by libvantrel.so; the host's audio class must receive the trace's sounds
 * and music, in its order, with full paths to the files, and nothing while the sound is off.
 * The telemetry address comes from the host and the reports reach a loopback HTTP server there.
 * Arguments: a scratch directory, the content directory, the vantrel executable, the script and
 * the saved game it starts from.
 */
public final class JniSoundTest {
    private static final long SEED = 7;
    private static final Pattern FILE = Pattern.compile("\"file\":\"([^\"]*)\"");
    private static final Pattern LOOP = Pattern.compile("\"loop\":(true|false)");
    private static final Pattern OP = Pattern.compile("\"op\":\"(\\w+)\"");

    private JniSoundTest() {}

    public static void main(String[] args) throws Exception {
        Path scratch = Path.of(Check.freshDirectory(args[0]));
        String content = new File(args[1]).getCanonicalPath();
        Path script = Path.of(args[3]);
        Path game = Path.of(args[4]);

        List<String> expected = driverSounds(args[2], scratch, content, script, game);
        Check.isTrue("the driver's trace has the placement sounds: " + expected,
                expected.contains("sound res/sounds/block_down.mp3 false")
                        && expected.contains("sound res/sounds/remove1.mp3 false"));

        List<String> served = new ArrayList<>();
        HttpServer server = loopbackServer(served);
        String base = "http://127.0.0.1:" + server.getAddress().getPort() + "/t";
        try {
            TestHost host = new TestHost();
            host.firstLaunch = false;
            host.telemetryUrl = base;
            host.storePageUrl = "https://store.example/vantrel";
            VantrelActivity.setServices(host);
            DesktopAudio audio = new DesktopAudio(false);
            HostAudio.setPlayer(audio);

            Path data = Files.createDirectories(scratch.resolve("jvm"));
            Files.copy(game, data.resolve("game.json"), StandardCopyOption.REPLACE_EXISTING);
            VantrelActivity.nativeInit(640, 1136, data.toString(), content);
            Check.isTrue("the host is asked for its addresses: " + host.calls(),
                    host.calls().contains("getTelemetryUrl()") && host.calls().contains("getStorePageUrl()"));
            Check.equal("the host's telemetry URL is the library's", base, NativeProbe.telemetryBaseUrl());
            NativeProbe.seed(SEED);
            Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
            ScriptPlayer.play(script);

            List<DesktopAudio.Call> calls = audio.calls();
            Check.equal("the host's audio class hears what the driver traced", expected, heard(calls, content));
            checkFullPaths(calls);
            checkSilenceWhileMuted(calls);
            Check.equal("all three pieces were placed (7 + 1 - 8 + 2 + 3 cells)", 5, NativeProbe.occupiedCells());

            NativeProbe.appRate();
            Check.isTrue("the rate prompt opens the host's store page: " + host.calls(),
                    host.calls().contains("openURL(https://store.example/vantrel)"));

            waitFor(served, "/t/Device.php?virtual_device_id=device-1&system_type=1&frame_width=640");
            waitFor(served, "/t/app/GetOnlineParameter.php?app_type=4");
            // The answer travels back to the game on a frame of its main thread.
            for (int i = 0; i < 600 && AdSDK.getLMB() != 5; i++) {
                VantrelActivity.nativeStepFrames(1);
                Thread.sleep(5);
            }
            Check.equal("the online parameters answered by the server reach the game", 5, AdSDK.getLMB());
            Check.equal("all three", 7, AdSDK.getBBM());
        } finally {
            server.stop(0);
        }
        Check.finish("JniSoundTest");
    }

    // The sounds and music of the trace, in order, as "sound FILE LOOP", "music OP [FILE]" and
    // "stop_effects".
    private static List<String> driverSounds(String vantrel, Path scratch, String content, Path script, Path game)
            throws IOException, InterruptedException {
        Path data = Files.createDirectories(scratch.resolve("driver"));
        Files.copy(game, data.resolve("game.json"), StandardCopyOption.REPLACE_EXISTING);
        Path trace = scratch.resolve("trace.jsonl");
        ProcessBuilder driver = new ProcessBuilder(vantrel, "--headless", "--frame-size", "640x1136", "--seed",
                Long.toString(SEED), "--data-dir", data.toString(), "--resources", content, "--script",
                script.toString(), "--trace", trace.toString())
                .redirectErrorStream(true).redirectOutput(scratch.resolve("driver.log").toFile());
        // The JVM's sanitizer settings are not the driver's: it links its own runtime, leak checks on.
        driver.environment().remove("LD_PRELOAD");
        driver.environment().remove("ASAN_OPTIONS");
        Process p = driver.start();
        if (!p.waitFor(120, TimeUnit.SECONDS)) p.destroyForcibly();
        Check.equal("the driver runs the script", 0, p.exitValue());
        List<String> out = new ArrayList<>();
        for (String line : Files.readAllLines(trace)) {
            if (line.contains("\"type\":\"sound\"")) {
                out.add("sound " + group(FILE, line) + " " + group(LOOP, line));
            } else if (line.contains("\"type\":\"music\"")) {
                String op = group(OP, line);
                out.add(op.equals("play") ? "music play " + group(FILE, line) : "music " + op);
            } else if (line.contains("\"type\":\"stop_effects\"")) {
                out.add("stop_effects");
            }
        }
        return out;
    }

    private static String group(Pattern p, String line) {
        Matcher m = p.matcher(line);
        return m.find() ? m.group(1) : "?";
    }

    // The host's calls in the trace's terms; preloads are not traced.
    private static List<String> heard(List<DesktopAudio.Call> calls, String content) {
        List<String> out = new ArrayList<>();
        for (DesktopAudio.Call c : calls) {
            switch (c.op) {
                case "playEffect": out.add("sound " + relative(c.path, content) + " " + c.loop); break;
                case "playBackgroundMusic": out.add("music play " + relative(c.path, content)); break;
                case "pauseBackgroundMusic": out.add("music pause"); break;
                case "resumeBackgroundMusic": out.add("music resume"); break;
                case "stopBackgroundMusic": out.add("music stop"); break;
                case "stopAllEffects": out.add("stop_effects"); break;
                default: break;
            }
        }
        return out;
    }

    private static String relative(String path, String content) {
        return path.startsWith(content + "/") ? path.substring(content.length() + 1) : path;
    }

    private static void checkFullPaths(List<DesktopAudio.Call> calls) {
        int preloads = 0;
        for (DesktopAudio.Call c : calls) {
            if (c.path != null) Check.isTrue("a full path to a file: " + c, new File(c.path).isFile());
            if (c.op.startsWith("preload")) preloads++;
        }
        Check.isTrue("the play scene preloads its sounds", preloads > 0);
    }

    private static void checkSilenceWhileMuted(List<DesktopAudio.Call> calls) {
        boolean muted = false;
        int duringMute = 0;
        boolean resumed = false;
        for (DesktopAudio.Call c : calls) {
            if (c.op.equals("pauseBackgroundMusic")) muted = true;
            else if (c.op.equals("resumeBackgroundMusic")) {
                muted = false;
                resumed = true;
            } else if (muted && c.op.startsWith("play")) duringMute++;
        }
        Check.isTrue("the sound was switched off and on again", resumed);
        Check.equal("nothing plays while the sound is off", 0, duringMute);
    }

    private static HttpServer loopbackServer(List<String> served) throws IOException {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/", exchange -> {
            String uri = exchange.getRequestURI().toString();
            synchronized (served) {
                served.add(uri);
                served.notifyAll();
            }
            byte[] body = (uri.contains("GetOnlineParameter")
                    ? "{\"bonus_l\":\"5\",\"bonus_g\":\"6\",\"bonus_b\":\"7\"}" : "ok").getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream o = exchange.getResponseBody()) {
                o.write(body);
            }
        });
        server.start();
        return server;
    }

    // Waits (at most 20 s, for slow sanitizer builds) for a request starting with `prefix`.
    private static void waitFor(List<String> served, String prefix) throws InterruptedException {
        long end = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
        synchronized (served) {
            while (served.stream().noneMatch(u -> u.startsWith(prefix)) && System.nanoTime() < end) served.wait(100);
            Check.isTrue("the server received " + prefix + ": " + served,
                    served.stream().anyMatch(u -> u.startsWith(prefix)));
        }
    }
}
