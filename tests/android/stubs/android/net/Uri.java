package android.net;

/** Stand-in: the signatures the phone host uses. */
public abstract class Uri {
    public static Uri parse(String uriString) { throw new RuntimeException("Stub!"); }
}
