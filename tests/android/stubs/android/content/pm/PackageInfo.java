package android.content.pm;

/** Stand-in: the fields the phone host reads. */
public class PackageInfo {
    public String versionName;
}
