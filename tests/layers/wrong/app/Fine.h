/*
 * Passes engineFrame's value on inline, so callers still need the engine linked.
 */
#pragma once
#include "engine/Engine.h"
inline int fine() { return engineFrame(); }
