#pragma once
// The customer's gift as the child wrapped it: the paper, with the card, the ribbon and the
// decoration on it (card lowest, decoration on top), from the wrapping choices w, c, rb, d.
// The checkout and the till both show it.
#include "frost/frost.h"

struct WrappedGift {
    frost::Sprite* gift = nullptr;  // the paper; the other three are its children
    frost::Sprite* card = nullptr;
    frost::Sprite* ribbon = nullptr;
    frost::Sprite* decor = nullptr;

    // Makes the four sprites (named wrappedGift, giftCard, giftRibbon, giftDecor) and adds the
    // paper to `layer` at screen point `at` with scale (sx, sy).
    static WrappedGift build(frost::Node* layer, frost::Vec2 at, float sx, float sy);
};
