/*
 * Gets installRoutes only through app/Bad.h, which includes game/Routes.h.
 */
#include "app/Bad.h"
int bad() { return installRoutes(); }
