#pragma once
// The customer's face, shared by the shop, the wrapping counter and the checkout: her eyes and
// lips are sprites on her picture, an open and a closed one each, and she blinks by swapping them.
#include "frost/frost.h"

namespace giftshop {

// One part of her face on `girl`, at a point of her picture; hidden unless `shown`.
frost::Sprite* addFacePart(frost::Sprite* girl, const char* file, const char* name, frost::Vec2 at,
                           bool shown);

// Eyes and lips shut (the closed ones shown) or open again.
void shutEyes(bool shut, frost::Sprite* eyeOpen, frost::Sprite* lipOpen, frost::Sprite* eyeClosed,
              frost::Sprite* lipClosed);

}  // namespace giftshop
