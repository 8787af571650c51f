// A scene folder's own headers, also by a relative name, and app/: allowed.
#include "scenes/giftshop/GiftLayer2.h"
#include "Girl.h"
#include "app/Fine.h"
void openWrapping() {}
int wrapping() { return giftLayer2() + girl(); }
