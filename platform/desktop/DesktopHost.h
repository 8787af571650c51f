#pragma once
// The desktop stand-in for the host activity: banner calls and the store page.

// Installs the desktop host behind the game's host bridge. Every call is recorded (trace "host"
// events); banner calls draw nothing. The store page opens the game's grown-up gate; a right
// answer opens the page in the browser (SDL_OpenURL), or, headless, only records it (trace
// "open_url").
void installDesktopHost(bool headless);
