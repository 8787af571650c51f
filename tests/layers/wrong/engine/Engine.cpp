/*
 * Defines the frame value that fine() and its callers build on.
 */
#include "engine/Engine.h"
int engineFrame() { return 1; }
