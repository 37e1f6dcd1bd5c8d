package android.media;

import java.io.IOException;

/** Stand-in: the signatures the phone host uses. */
public class MediaPlayer {
    public interface OnCompletionListener {
        void onCompletion(MediaPlayer mp);
    }

    public MediaPlayer() { throw new RuntimeException("Stub!"); }
    public void setDataSource(String path) throws IOException { throw new RuntimeException("Stub!"); }
    public void setLooping(boolean looping) { throw new RuntimeException("Stub!"); }
    public void prepare() throws IOException { throw new RuntimeException("Stub!"); }
    public void start() { throw new RuntimeException("Stub!"); }
    public void pause() { throw new RuntimeException("Stub!"); }
    public void release() { throw new RuntimeException("Stub!"); }
    public void setOnCompletionListener(OnCompletionListener listener) { throw new RuntimeException("Stub!"); }
}
