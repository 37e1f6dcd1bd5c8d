package com.vantrel.game.test;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Objects;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The few assertions the JNI tests need; a failure is printed and counted. */
public final class Check {
    private static int failures;
    private static int passes;

    private Check() {}

    public static void equal(String what, Object expected, Object actual) {
        if (Objects.equals(expected, actual)) {
            passes++;
        } else {
            failures++;
            System.out.println("FAIL " + what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    public static void isTrue(String what, boolean value) { equal(what, true, value); }

    /** Prints the tally and exits 1 when anything failed. */
    public static void finish(String suite) {
        System.out.println(suite + ": " + passes + " checks passed, " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    /** A fresh, empty directory. */
    public static String freshDirectory(String path) {
        File dir = new File(path);
        deleteTree(dir);
        if (!dir.mkdirs()) throw new IllegalStateException("cannot create " + path);
        return dir.getAbsolutePath();
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) deleteTree(c);
        }
        f.delete();
    }

    /** An integer of the settings file in `dir` as it is on disk; 0 when absent, -1 when unreadable. */
    public static int settingOnDisk(String dir, String key) {
        File file = new File(dir, "UserDefault.json");
        if (!file.exists()) return 0;
        try {
            String text = new String(Files.readAllBytes(file.toPath()), StandardCharsets.UTF_8);
            Matcher m = Pattern.compile("\"" + Pattern.quote(key) + "\"\\s*:\\s*(-?\\d+)").matcher(text);
            return m.find() ? Integer.parseInt(m.group(1)) : 0;
        } catch (IOException e) {
            return -1;
        }
    }

    public static void onOtherThread(Runnable r) {
        Thread t = new Thread(r, "host-callbacks");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }
}
