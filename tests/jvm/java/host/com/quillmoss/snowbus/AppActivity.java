package com.quillmoss.snowbus;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// Stand-in for the host activity: the four static methods only record how they were called.
public class AppActivity {
    public static final List<String> calls = new ArrayList<>();
    public static final List<String> urls = new ArrayList<>();
    // Lets the harness see whether the game still holds the strings it passed.
    public static final List<WeakReference<String>> urlRefs = new ArrayList<>();
    public static boolean keepUrls = true;

    public native void nativeInit();

    public static void loadAdmob() { calls.add("loadAdmob"); }

    public static void showAd() { calls.add("showAd"); }

    public static void hideAd() { calls.add("hideAd"); }

    public static void showMoreApps(String url) {
        calls.add("showMoreApps");
        if (keepUrls) urls.add(url);
        urlRefs.add(new WeakReference<>(url));
    }
}
