package com.vantrel.game;

import android.content.Context;
import android.content.res.AssetManager;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The game reads its content as files, so the APK's assets/content is copied to the app's files
 * folder: once per installed APK (a stamp holds the APK's time), into a fresh folder that is
 * renamed into place, so a copy cut short by a kill is never taken for a whole one.
 */
final class ContentInstaller {
    private static final String TAG = "Vantrel";
    private static final String ASSETS = "content";

    private ContentInstaller() {}

    /** The writable folder of the game (saves, settings). */
    static String dataFolder(Context context) {
        File data = new File(context.getFilesDir(), "data");
        if (!data.isDirectory() && !data.mkdirs()) Log.e(TAG, "cannot create " + data);
        return data.getAbsolutePath();
    }

    /** The content folder, copied from the APK when it is missing or older than the APK. */
    static String install(Context context) {
        File target = new File(context.getFilesDir(), ASSETS);
        File stamp = new File(context.getFilesDir(), ASSETS + ".stamp");
        String apkTime = Long.toString(new File(context.getApplicationInfo().sourceDir).lastModified());
        if (target.isDirectory() && apkTime.equals(read(stamp))) return target.getAbsolutePath();

        File fresh = new File(context.getFilesDir(), ASSETS + ".new");
        deleteTree(fresh);
        try {
            copyTree(context.getAssets(), ASSETS, fresh);
            deleteTree(target);
            if (!fresh.renameTo(target)) throw new IOException("cannot rename " + fresh + " to " + target);
            write(stamp, apkTime);
        } catch (IOException e) {
            Log.e(TAG, "content not installed: " + e);
        }
        return target.getAbsolutePath();
    }

    private static void copyTree(AssetManager assets, String path, File to) throws IOException {
        String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot create " + to);
            for (String child : children) copyTree(assets, path + "/" + child, new File(to, child));
            return;
        }
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }

    private static String read(File f) {
        try (InputStream in = new java.io.FileInputStream(f)) {
            byte[] b = new byte[64];
            int n = in.read(b);
            return n > 0 ? new String(b, 0, n, "UTF-8") : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void write(File f, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(f)) {
            out.write(text.getBytes("UTF-8"));
        }
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) deleteTree(c);
        }
        if (f.exists() && !f.delete()) Log.w(TAG, "cannot delete " + f);
    }
}
