package com.vantrel.game.test;

import com.vantrel.game.VantrelActivity;

import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.concurrent.TimeUnit;

/**
 * A phone ends a background app without warning. A second JVM plays the game as a phone host
 * does, goes to the background, gets a reward on a host thread and then waits with its frame
 * loop stopped; two seconds later this JVM kills it with SIGKILL. The reward must be on disk.
 * Arguments: a scratch directory, the content directory.
 */
public final class JniKillTest {
    private JniKillTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length > 2 && args[2].equals("victim")) {
            victim(args[0], args[1]);
            return;
        }
        String data = Check.freshDirectory(args[0]);
        Files.write(new File(data, "UserDefault.json").toPath(),
                "{\"flushNum\": 6}\n".getBytes(StandardCharsets.UTF_8));
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        Process game = new ProcessBuilder(java, "-Xcheck:jni",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getProperty("java.class.path"), JniKillTest.class.getName(), data, args[1], "victim")
                .redirectErrorStream(true).start();
        BufferedReader out = new BufferedReader(new InputStreamReader(game.getInputStream(), StandardCharsets.UTF_8));
        StringBuilder seen = new StringBuilder();
        for (String line; (line = out.readLine()) != null && !line.equals("rewarded");) seen.append(line).append('\n');
        Thread.sleep(2000);
        Check.isTrue("the game still waits in the background:\n" + seen, game.isAlive());
        game.destroyForcibly();  // SIGKILL
        Check.isTrue("the game ended", game.waitFor(30, TimeUnit.SECONDS));
        Check.equal("killed by SIGKILL", 128 + 9, game.exitValue());
        Check.equal("the reward survived the kill", 7, Check.settingOnDisk(data, "flushNum"));
        Check.finish("JniKillTest");
    }

    private static void victim(String data, String content) throws InterruptedException {
        VantrelActivity.setServices(new TestHost());
        VantrelActivity.nativeInit(640, 1136, data, content);
        if (!VantrelActivity.nativeStart()) throw new IllegalStateException("start-up failed");
        VantrelActivity.nativeStepFrames(130);
        VantrelActivity.nativeOnPause();
        Check.onOtherThread(VantrelActivity::rewardUser);
        System.out.println("rewarded");
        System.out.flush();
        Thread.sleep(TimeUnit.MINUTES.toMillis(5));
    }
}
