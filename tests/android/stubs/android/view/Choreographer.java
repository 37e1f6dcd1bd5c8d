package android.view;

/** Stand-in: the signatures the phone host uses. */
public final class Choreographer {
    public interface FrameCallback {
        void doFrame(long frameTimeNanos);
    }

    private Choreographer() {}
    public static Choreographer getInstance() { throw new RuntimeException("Stub!"); }
    public void postFrameCallback(FrameCallback callback) { throw new RuntimeException("Stub!"); }
    public void removeFrameCallback(FrameCallback callback) { throw new RuntimeException("Stub!"); }
}
