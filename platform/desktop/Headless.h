#pragma once
#include "platform/desktop/Options.h"

// The headless run: no window, no sound device, exactly 1/60 s a frame, the script played to its
// end. Returns the exit code (0, or 1 for a bad script line or a file that cannot be written).
int runHeadless(const Options& options);
