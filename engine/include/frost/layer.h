#pragma once
// Full-screen layers: the plain layer scene classes derive from, and colour / gradient layers.
#include "frost/node.h"

namespace frost {

// A full-screen node whose origin is its bottom-left corner (the anchor is ignored).
// Its content size is the visible size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* kind() const override { return "layer"; }
};

// A full-screen rectangle filled with one colour or a two-colour vertical gradient
// (start at the top, end at the bottom), each with its own alpha.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* createGradient(Color4B start, Color4B end);
    bool init(Color4B start, Color4B end);
    const char* kind() const override { return "color_layer"; }

    Color4B startColor() const { return start_; }
    Color4B endColor() const { return end_; }
    void setColors(Color4B start, Color4B end) { start_ = start; end_ = end; }

    void draw(DrawList& list, const Affine& world, uint8_t opacity) const override;

private:
    Color4B start_, end_;
};

}  // namespace frost
