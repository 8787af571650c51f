#pragma once
#include "platform/desktop/Options.h"

// The game in a window with sound. Returns the exit code.
int runWindowed(const Options& options);
