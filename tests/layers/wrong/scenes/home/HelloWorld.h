/*
 * Adds 6 to fine(), making 7 for both title() and routes().
 */
#pragma once
#include "app/Fine.h"
inline int helloWorld() { return fine() + 6; }
