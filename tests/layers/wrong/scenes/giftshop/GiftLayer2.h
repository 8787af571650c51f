/*
 * Adds 7 to fine(), so giftLayer2() is 8 while engineFrame() is 1.
 */
#pragma once
#include "app/Fine.h"
inline int giftLayer2() { return fine() + 7; }
