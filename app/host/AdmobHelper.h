#pragma once
// The game's calls to the host activity: the banner ad and the store page.

// Slash-separated class path of the host activity whose static methods are called.
extern const char* const AppActivityClassName;

class AdmobHelper {
public:
    static void loadAdmob();
    static void showAd();
    static void hideAd();
    // Asks the host to open `url` (the store page).
    static void showMoreApps(const char* url);
    // Set after every banner call that reached the host; never cleared.
    static bool isAdShowing;
    // The publisher's page in the app store.
    static const char* storeUrl();
};
