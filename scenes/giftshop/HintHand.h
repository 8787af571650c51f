#pragma once
// The pointing hand that shows the child what to do next at the wrapping counter, the checkout
// and the till.
#include "app/GameLayer.h"

namespace giftshop {

// Shown, and forever: it moves to design point `to` over `each` s, is hidden, goes back to `from`
// over `each` s and shows again.
void showTheWay(app::GameLayer& scene, frost::Node* hand, frost::Vec2 from, frost::Vec2 to,
                float each);

}  // namespace giftshop
