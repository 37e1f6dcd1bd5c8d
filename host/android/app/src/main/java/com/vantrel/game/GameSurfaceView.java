package com.vantrel.game;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.Choreographer;
import android.view.MotionEvent;

import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The GL ES 2 surface the game draws into. Touches arrive on the UI thread and are handed to
 * the GL thread, pointer by pointer, as the game's phases (began, moved, ended, cancelled) with
 * positions in pixels from the top-left.
 *
 * The surface renders on request only: a frame that would show what is on screen is not drawn.
 * Once a display frame (while resumed) the game's update runs on the GL thread and says whether
 * the frame changed; only then is a render asked for. Timers, actions and touches are all seen
 * by that update, so whatever becomes due gets drawn.
 */
final class GameSurfaceView extends GLSurfaceView implements Choreographer.FrameCallback {
    // At most one update waits on the GL thread: a slow frame is not followed by a backlog.
    private final AtomicBoolean updateQueued = new AtomicBoolean();
    private final Runnable update = () -> {
        updateQueued.set(false);
        if (VantrelActivity.nativeUpdateFrame()) requestRender();
    };
    private boolean ticking;

    GameSurfaceView(Context context, GameRenderer renderer) {
        super(context);
        setEGLContextClientVersion(2);
        // Keeps the context over a pause where the phone allows it; a lost one is made again.
        setPreserveEGLContextOnPause(true);
        setRenderer(renderer);
        setRenderMode(RENDERMODE_WHEN_DIRTY);
    }

    @Override
    public void onResume() {
        super.onResume();
        if (!ticking) {
            ticking = true;
            Choreographer.getInstance().postFrameCallback(this);
        }
    }

    @Override
    public void onPause() {
        ticking = false;
        Choreographer.getInstance().removeFrameCallback(this);
        super.onPause();
    }

    /** A display frame (UI thread): the game's update goes to the GL thread. */
    @Override
    public void doFrame(long frameTimeNanos) {
        if (!ticking) return;
        if (updateQueued.compareAndSet(false, true)) queueEvent(update);
        Choreographer.getInstance().postFrameCallback(this);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                send(VantrelActivity.TOUCH_BEGAN, event, event.getActionIndex());
                return true;
            case MotionEvent.ACTION_MOVE:
                for (int i = 0; i < event.getPointerCount(); i++) send(VantrelActivity.TOUCH_MOVED, event, i);
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                send(VantrelActivity.TOUCH_ENDED, event, event.getActionIndex());
                return true;
            case MotionEvent.ACTION_CANCEL:
                for (int i = 0; i < event.getPointerCount(); i++) send(VantrelActivity.TOUCH_CANCELLED, event, i);
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    // The event object is reused by the system after this returns: copy what the game needs.
    private void send(int phase, MotionEvent event, int index) {
        final int id = event.getPointerId(index);
        final float x = event.getX(index);
        final float y = event.getY(index);
        queueEvent(() -> VantrelActivity.nativeTouch(phase, id, x, y));
    }
}
