package com.vantrel.game;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The surface's renderer: on the GL thread, which is the game's main thread. A new surface (the
 * first, or one made after the phone dropped the context) lets the game make its GL objects;
 * the first size sets the game up and starts it; each draw (asked for when the game's update
 * says its frame changed, or by the system) draws the frame.
 */
final class GameRenderer implements GLSurfaceView.Renderer {
    private final String dataDir;
    private final String contentDir;
    private boolean initialised;

    GameRenderer(String dataDir, String contentDir) {
        this.dataDir = dataDir;
        this.contentDir = contentDir;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        VantrelActivity.nativeSurfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        if (!initialised) {
            initialised = true;
            VantrelActivity.nativeInit(width, height, dataDir, contentDir);
            VantrelActivity.nativeStart();
        } else {
            VantrelActivity.nativeSurfaceChanged(width, height);
        }
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        VantrelActivity.nativeDrawFrame();
    }
}
