package com.quillmoss.snowbus.test;

import com.quillmoss.snowbus.AppActivity;
import java.lang.ref.WeakReference;
import java.net.URI;
import java.util.List;

// Loads the game's native library and drives its entry point and the four host calls through
// real JNI. Run with the stand-in host on the class path: "full" for the complete host,
// "without-loadAdmob" for one that lacks loadAdmob.
public final class Harness {
    static native void captureLog();
    static native String capturedLog();
    static native void loadAdmob();
    static native void showAd();
    static native void hideAd();
    static native void showMoreApps(String url);
    static native String storeUrl();
    static native boolean isAdShowing();
    static native void setAdShowing(boolean on);
    static native int showMoreAppsInOneCall(int n);
    static native int showMoreAppsOnNativeThread(int n);
    static native void bannerCallsInOneCall(int n);
    static native void hideAdOnEndingThread();

    static final int MANY = 10_000;
    private static int failures = 0;

    static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    // Called from native code: strings passed to showMoreApps that a full collection cannot free.
    static int countHeldUrls() {
        for (int i = 0; i < 3; i++) System.gc();
        int held = 0;
        for (WeakReference<String> r : AppActivity.urlRefs) {
            if (r.get() != null) held++;
        }
        return held;
    }

    // Live threads the bridge attached (it names them "snowbus game").
    static long gameThreads() {
        return Thread.getAllStackTraces().keySet().stream()
            .filter(t -> t.getName().equals("snowbus game") && t.isAlive()).count();
    }

    static void reset() {
        AppActivity.calls.clear();
        AppActivity.urls.clear();
        AppActivity.urlRefs.clear();
    }

    public static void main(String[] args) throws Exception {
        boolean full = args.length > 0 && args[0].equals("full");
        System.loadLibrary("snowbus");

        captureLog();
        new AppActivity().nativeInit();
        check(capturedLog().equals("main: Java_com_quillmoss_snowbus_AppActivity_nativeInit\n"),
              "the entry point logs one line naming itself: " + capturedLog().trim());
        check(AppActivity.calls.isEmpty(), "the entry point calls no host method");

        URI store = new URI(storeUrl());
        check(store.getScheme().equals("https") && store.getPath().equals("/store/search")
                  && store.getRawQuery().equals("q=pub:Quillmoss+Studio")
                  && store.getHost() != null,
              "store address " + store);

        setAdShowing(false);
        loadAdmob();
        if (full) {
            check(AppActivity.calls.equals(List.of("loadAdmob")), "loadAdmob reaches the host");
        } else {
            check(AppActivity.calls.isEmpty(), "a host without loadAdmob gets no call");
        }
        check(!isAdShowing(), "loadAdmob leaves the banner flag alone");

        reset();
        showAd();
        check(isAdShowing(), "showAd sets the banner flag");
        setAdShowing(false);
        hideAd();
        check(isAdShowing(), "hideAd sets the banner flag");
        String url = storeUrl();
        showMoreApps(url);
        showMoreApps("https://example.org/store/search?q=pub:Ünïcode+Stüdio");
        check(AppActivity.calls.equals(List.of("showAd", "hideAd", "showMoreApps", "showMoreApps")),
              "calls in order: " + AppActivity.calls);
        check(AppActivity.urls.equals(
                  List.of(url, "https://example.org/store/search?q=pub:Ünïcode+Stüdio")),
              "showMoreApps passes the address unchanged: " + AppActivity.urls);

        // Every string made for showMoreApps must be released by the bridge, not left to the end
        // of the native call (or, on a game thread, to never).
        reset();
        AppActivity.keepUrls = false;
        int held = showMoreAppsInOneCall(MANY);
        check(AppActivity.urlRefs.size() == MANY, MANY + " store calls inside one native call");
        check(held == 0, "none of their strings is still held: " + held);

        reset();
        held = showMoreAppsOnNativeThread(MANY);
        check(AppActivity.urlRefs.size() == MANY, MANY + " store calls on an attached game thread");
        check(held == 0, "none of their strings is still held: " + held);
        AppActivity.keepUrls = true;

        reset();
        bannerCallsInOneCall(MANY);
        check(AppActivity.calls.size() == (full ? 3 : 2) * MANY,
              MANY + " rounds of banner calls inside one native call: " + AppActivity.calls.size());

        reset();
        hideAdOnEndingThread();
        check(AppActivity.calls.equals(List.of("hideAd")), "a call from a thread that then ends");
        check(gameThreads() == 0, "the thread the bridge attached was detached as it ended: "
                                      + gameThreads() + " left");

        reset();
        loadAdmob();
        hideAd();
        check(AppActivity.calls.equals(full ? List.of("loadAdmob", "hideAd") : List.of("hideAd")),
              "the bridge still works after all that: " + AppActivity.calls);

        System.out.println(failures == 0 ? "all passed" : failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
