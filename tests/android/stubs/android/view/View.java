package android.view;

import android.content.Context;

/** Stand-in: the signatures the phone host uses. */
public class View {
    public View(Context context) { throw new RuntimeException("Stub!"); }
    public boolean onTouchEvent(MotionEvent event) { throw new RuntimeException("Stub!"); }
}
