package com.vantrel.game.test;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * The phone project's Java, compiled against the Android stand-ins, checked against what the
 * game expects of its host: its activity has every static method of the desktop JVM host's
 * activity (the one the JNI tests run) with the same signature, and every native method of the
 * phone's classes is exported by libvantrel.so under its JNI name.
 * Arguments: the phone's classes, the desktop host's classes, libvantrel.so.
 */
public final class AndroidHostCheck {
    private static final String ACTIVITY = "com.vantrel.game.VantrelActivity";

    private AndroidHostCheck() {}

    public static void main(String[] args) throws Exception {
        Path phoneClasses = Path.of(args[0]);
        ClassLoader platform = ClassLoader.getPlatformClassLoader();
        try (URLClassLoader phone = new URLClassLoader(new URL[] {phoneClasses.toUri().toURL()}, platform);
             URLClassLoader desktop = new URLClassLoader(new URL[] {new File(args[1]).toURI().toURL()}, platform)) {
            Set<String> phoneStatics = statics(Class.forName(ACTIVITY, false, phone));
            Set<String> missing = new TreeSet<>(statics(Class.forName(ACTIVITY, false, desktop)));
            missing.removeAll(phoneStatics);
            Check.equal("static methods of the desktop host missing on the phone's activity", "[]", missing.toString());
            // The activity's end reaches the game: its threads stop and its saves land before it goes.
            Check.isTrue("the phone's activity has the game's end", phoneStatics.contains("native nativeDestroy()void"));

            Set<String> exported = exportedSymbols(args[2]);
            List<String> unexported = new ArrayList<>();
            int natives = 0;
            for (String name : gameClasses(phoneClasses)) {
                for (Method m : Class.forName(name, false, phone).getDeclaredMethods()) {
                    if (!Modifier.isNative(m.getModifiers())) continue;
                    natives++;
                    String symbol = "Java_" + mangle(name) + "_" + mangle(m.getName());
                    if (!exported.contains(symbol)) unexported.add(symbol);
                }
            }
            Check.isTrue("the phone's classes declare the game's natives", natives >= 10);
            Check.equal("natives of the phone's classes that libvantrel.so does not export", "[]",
                    unexported.toString());
        }
        Check.finish("AndroidHostCheck");
    }

    // "name(parameter types)return type", native or not, of the public static methods.
    private static Set<String> statics(Class<?> c) {
        Set<String> out = new HashSet<>();
        for (Method m : c.getDeclaredMethods()) {
            int mod = m.getModifiers();
            if (!Modifier.isStatic(mod) || !Modifier.isPublic(mod)) continue;
            String params = Arrays.stream(m.getParameterTypes()).map(Class::getName).collect(Collectors.joining(","));
            out.add((Modifier.isNative(mod) ? "native " : "") + m.getName() + "(" + params + ")"
                    + m.getReturnType().getName());
        }
        return out;
    }

    private static List<String> gameClasses(Path root) throws IOException {
        Path game = root.resolve("com/vantrel/game");
        try (Stream<Path> files = Files.walk(game)) {
            return files.filter(p -> p.toString().endsWith(".class"))
                    .map(p -> root.relativize(p).toString().replace(File.separatorChar, '.').replaceAll("\\.class$", ""))
                    .filter(n -> !n.startsWith("com.vantrel.game.test.") && !n.contains("$"))
                    .sorted().collect(Collectors.toList());
        }
    }

    // JNI's short name mangling for the characters our names use.
    private static String mangle(String name) {
        return name.replace("_", "_1").replace('.', '_');
    }

    private static Set<String> exportedSymbols(String library) throws IOException, InterruptedException {
        Process nm = new ProcessBuilder("nm", "-D", "--defined-only", library).redirectErrorStream(true).start();
        Set<String> out = new HashSet<>();
        try (BufferedReader r = new BufferedReader(new InputStreamReader(nm.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = r.readLine()) != null; ) {
                String[] w = line.trim().split("\\s+");
                if (w.length > 0) out.add(w[w.length - 1]);
            }
        }
        Check.equal("nm reads libvantrel.so", 0, nm.waitFor());
        return out;
    }
}
