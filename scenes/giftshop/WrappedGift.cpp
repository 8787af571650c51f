/*
 * Builds the gift from the chosen picture numbers: the paper goes on the given layer and the three
 * dressings become its children, so the scale and moves of the paper carry them along.
 */
#include "scenes/giftshop/WrappedGift.h"

#include "app/GameLayer.h"
#include "app/Globals.h"

using namespace frost;

WrappedGift WrappedGift::build(Node* layer, Vec2 at, float sx, float sy) {
    WrappedGift out;
    out.gift = app::addChildSprite(layer, app::numberedFile("wrap_00%d.png", w), "wrappedGift", at);
    out.gift->setScale(sx, sy);
    // Places in the paper's own picture, where the wrapping scene put each on the box.
    struct Dressing {
        Sprite* WrappedGift::*member;
        const char* format;
        int choice;
        const char* name;
        Vec2 local;
    };
    // Row order is drawing order. A row names the field to fill, so a choice of 2 in the first row
    // loads card_002.png into `card`.
    const Dressing dressing[] = {
        {&WrappedGift::card, "card_00%d.png", c, "giftCard", {311, 66}},
        {&WrappedGift::ribbon, "rib_00%d.png", rb, "giftRibbon", {212, 142}},
        {&WrappedGift::decor, "decor_00%d.png", d, "giftDecor", {252, 132}},
    };
    for (const Dressing& item : dressing) {
        out.*item.member = app::addChildSprite(out.gift, app::numberedFile(item.format, item.choice),
                                               item.name, item.local);
    }
    return out;
}
