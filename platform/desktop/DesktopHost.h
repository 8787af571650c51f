#pragma once
// The desktop stand-in for the host activity: banner calls and the store page.

// Installs the desktop host behind the game's host bridge. Headless: every call is only recorded
// (trace "host" events). In a window: banner calls are recorded and draw nothing; the store page
// opens in the browser after a grown-up check.
void installDesktopHost(bool headless);
