/*
 * Adds 10 to fine(), so cleaning() is 11 while engineFrame() is 1.
 */
#pragma once
#include "app/Fine.h"
inline int cleaning() { return fine() + 10; }
