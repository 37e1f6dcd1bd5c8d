package com.vantrel.game;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/**
 * The GL ES 2 surface the game draws into. Touches arrive on the UI thread and are handed to
 * the GL thread, pointer by pointer, as the game's phases (began, moved, ended, cancelled) with
 * positions in pixels from the top-left.
 */
final class GameSurfaceView extends GLSurfaceView {
    GameSurfaceView(Context context, GameRenderer renderer) {
        super(context);
        setEGLContextClientVersion(2);
        // Keeps the context over a pause where the phone allows it; a lost one is made again.
        setPreserveEGLContextOnPause(true);
        setRenderer(renderer);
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
