package com.quillmoss.snowbus;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import java.util.Random;

// The host activity around the game. The game calls the four static methods below on its own
// thread; anything that touches views is passed to the UI thread.
public class AppActivity extends Activity {
    private static final String TAG = "SnowBus";
    private static final Random random = new Random();
    // The running activity, for the static methods the game calls.
    private static volatile AppActivity current;

    static {
        System.loadLibrary("snowbus");
    }

    // The game's native entry point: logs one line and makes the application delegate.
    private native void nativeInit();

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        nativeInit();
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    // STAND-IN: no ad network is wired up yet. A real banner would be prepared here.
    public static void loadAdmob() {
        Log.d(TAG, "loadAdmob (stand-in: no ad network)");
    }

    // STAND-IN: would show the prepared banner at the bottom of the screen.
    public static void showAd() {
        Log.d(TAG, "showAd (stand-in: no banner)");
    }

    // STAND-IN: would hide the banner.
    public static void hideAd() {
        Log.d(TAG, "hideAd (stand-in: no banner)");
    }

    // Opens the store page, after a sum only a grown-up is expected to answer: every link that
    // leaves a children's app goes through such a check.
    public static void showMoreApps(final String url) {
        final AppActivity activity = current;
        if (activity == null || url == null) return;
        activity.runOnUiThread(() -> activity.askGrownUp(url));
    }

    private void askGrownUp(final String url) {
        if (isFinishing()) return;
        final int a = 12 + random.nextInt(38);
        final int b = 12 + random.nextInt(38);
        final int sum = a + b;
        final int[] answers = {sum, sum + 1 + random.nextInt(5), sum - 1 - random.nextInt(5)};
        for (int i = answers.length - 1; i > 0; i--) {
            int j = random.nextInt(i + 1);
            int t = answers[i];
            answers[i] = answers[j];
            answers[j] = t;
        }
        final String[] labels = new String[answers.length];
        for (int i = 0; i < answers.length; i++) labels[i] = String.valueOf(answers[i]);

        new AlertDialog.Builder(this)
            .setTitle("For grown-ups: what is " + a + " + " + b + "?")
            .setItems(labels, (dialog, which) -> {
                if (answers[which] == sum) openPage(url);
            })
            .setNegativeButton("Cancel", null)
            .show();
    }

    private void openPage(String url) {
        // The store app takes the address if it is installed; a browser otherwise.
        Intent view = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
        try {
            startActivity(view);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing on this device opens " + url);
        }
    }
}
