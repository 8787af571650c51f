/*
 * Gives installRoutes an inline body, so app/Bad.cpp needs no extra link.
 */
#pragma once
inline int installRoutes() { return 5; }
