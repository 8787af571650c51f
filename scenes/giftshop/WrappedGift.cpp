#include "scenes/giftshop/WrappedGift.h"

#include "app/GameLayer.h"
#include "app/Globals.h"

using namespace frost;

WrappedGift WrappedGift::build(Node* layer, Vec2 at, float sx, float sy) {
    WrappedGift out;
    out.gift = Sprite::create(app::numberedFile("wrap_00%d.png", w));
    out.gift->setName("wrappedGift");
    out.gift->setPosition(at);
    out.gift->setScale(sx, sy);
    layer->addChild(out.gift, 0);
    // Places in the paper's own picture, where the wrapping scene put each on the box.
    struct Dressing {
        Sprite* WrappedGift::*member;
        const char* format;
        int choice;
        const char* name;
        Vec2 local;
    };
    const Dressing dressing[] = {
        {&WrappedGift::card, "card_00%d.png", c, "giftCard", {311, 66}},
        {&WrappedGift::ribbon, "rib_00%d.png", rb, "giftRibbon", {212, 142}},
        {&WrappedGift::decor, "decor_00%d.png", d, "giftDecor", {252, 132}},
    };
    for (const Dressing& item : dressing) {
        Sprite* sprite = Sprite::create(app::numberedFile(item.format, item.choice));
        sprite->setName(item.name);
        sprite->setPosition(item.local);
        out.gift->addChild(sprite, 0);
        out.*item.member = sprite;
    }
    return out;
}
