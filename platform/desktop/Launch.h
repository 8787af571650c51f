#pragma once
// Start-up steps both desktop modes share.
#include <string>

#include "platform/desktop/Options.h"

class AppDelegate;

namespace desktop {

// "assets" next to the program (through /proc/self/exe), or "assets" in the working directory.
std::string defaultAssetDir();
// Screen size, asset directory and random seed from the options.
void configureEngine(const Options& options);
// Fills in the scene routes, makes the application delegate through the native entry point and
// hands its GL context attributes to the engine (before any window exists).
AppDelegate* makeApp();
// Gives the engine the GL view named after the window, installs the desktop host and reports
// that launching has finished. False when the game says launching failed.
bool launch(AppDelegate& app, bool headless);
// Drops the scenes, timers, textures and sound of the run.
void shutdown();

}  // namespace desktop
