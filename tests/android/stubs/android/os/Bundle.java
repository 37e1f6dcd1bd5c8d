package android.os;

/** Stand-in: the signatures the phone host uses. */
public final class Bundle {
    public String getString(String key) { throw new RuntimeException("Stub!"); }
}
