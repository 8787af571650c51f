/*
 * Provides nodes that start at the size of the visible screen: a bare layer, and one that paints
 * its area as a single untextured quad, in one colour or as a vertical gradient.
 */
#include "frost/layer.h"

#include "frost/director.h"
#include "frost/draw.h"

namespace frost {

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorForPosition(true);
    setPosition(0, 0);
    // Read once, at creation; nothing here follows a later change of the visible size.
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create(Color4B color) { return makeAutoreleased<ColorLayer>(color, color); }

ColorLayer* ColorLayer::createGradient(Color4B start, Color4B end) {
    return makeAutoreleased<ColorLayer>(start, end);
}

bool ColorLayer::init(Color4B start, Color4B end) {
    if (!Layer::init()) return false;
    start_ = start;
    end_ = end;
    return true;
}

void ColorLayer::draw(DrawList& list, const Affine& world, uint8_t opacity) const {
    const Size s = getContentSize();
    // The order DrawList expects: top-left, bottom-left, top-right, bottom-right. Indices 0 and 2
    // are therefore the top edge.
    const Vec2 corners[4] = {world.apply({0, s.height}), world.apply({0, 0}), world.apply({s.width, s.height}),
                             world.apply({s.width, 0})};
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        const Color4B c = (i == 0 || i == 2) ? start_ : end_;  // start at the top
        q[i].x = corners[i].x;
        q[i].y = corners[i].y;
        q[i].r = c.r;
        q[i].g = c.g;
        q[i].b = c.b;
        // Adding 127 rounds to the nearest value: alpha 3 at opacity 128 gives 511 / 255 = 2,
        // where plain division would give 1.
        q[i].a = static_cast<uint8_t>((unsigned(c.a) * opacity + 127) / 255);
    }
    // Corners 0 and 1 stand for both colours, so nothing would show.
    if (q[0].a == 0 && q[1].a == 0) return;
    list.addQuad(nullptr, BlendFunc::alpha(), q);
}

}  // namespace frost
