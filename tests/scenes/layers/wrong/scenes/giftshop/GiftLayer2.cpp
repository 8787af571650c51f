// Scenes of one folder share their own headers (the gift order state): allowed.
#include "scenes/giftshop/GiftLayer2.h"
#include "scenes/giftshop/GiftOrder.h"
#include "app/Routes.h"
