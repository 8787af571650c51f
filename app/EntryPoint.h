#pragma once
// The shared part of the native entry point. The platform glue (Android's JNI start-up, the
// desktop main) calls it once when the game's code starts.
#include "app/AppDelegate.h"

namespace app {

// Writes a line to the platform's log under a tag; nullptr uses the engine's log.
using PlatformLog = void (*)(const char* tag, const char* text);

// Logs one line under the tag "main" naming `entryPoint`, and makes the application delegate,
// which lives for the rest of the process. Later calls return the same delegate.
AppDelegate* nativeEntryPoint(const char* entryPoint, PlatformLog platformLog = nullptr);

}  // namespace app
