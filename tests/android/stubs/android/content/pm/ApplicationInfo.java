package android.content.pm;

import android.os.Bundle;

/** Stand-in: the fields the phone host reads. */
public class ApplicationInfo {
    public String sourceDir;
    public Bundle metaData;
}
