/*
 * Declares engineFrame without a body, so callers must link engine/Engine.cpp.
 */
#pragma once
int engineFrame();
