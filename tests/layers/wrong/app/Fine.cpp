// app/ using its own headers and the engine: allowed.
#include "app/Fine.h"
#include "Fine.h"
int appFine() { return fine(); }
