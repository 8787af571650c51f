// One destination reaching into another's folder by a relative path: refused. Its own folder
// and app/ are fine.
#include "scenes/busstop/CleaningLayer.h"
#include "app/Fine.h"
#include "../giftshop/GiftLayer2.h"
int cleaningLayer() { return cleaning() + giftLayer2(); }
