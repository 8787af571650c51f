#pragma once
// The design frame: every position is written for a 1024 x 768 picture (y up) and stretched onto
// the visible screen, each axis by itself.
#include <algorithm>

#include "frost/design.h"
#include "frost/types.h"

namespace app {

struct Screen {
    frost::Size visibleSize;
    frost::Vec2 visibleOrigin;

    // The engine's visible rectangle right now.
    static Screen current();

    float xScale() const { return visibleSize.width / frost::kDesignWidth; }
    float yScale() const { return visibleSize.height / frost::kDesignHeight; }
    // The factor of pictures scaled evenly (round buttons, coins, the wheel). The smaller of
    // the two, not their mean: on a wide or tall screen the mean pushes a button past its share
    // of the shorter side (Home cut at the top at 2400x1080, the tool slots running into each
    // other). On a 4:3 screen all three agree.
    float evenScale() const { return std::min(xScale(), yScale()); }
    // Design point (X, Y) on the screen: divide, multiply, add, in floats.
    frost::Vec2 point(float X, float Y) const {
        return frost::designToScreen(visibleOrigin, visibleSize, X, Y);
    }
    // A distance written in design points (dx along x, dy along y) on the screen: each axis
    // stretched by itself, no origin in it.
    frost::Vec2 offset(float dx, float dy) const { return {dx * xScale(), dy * yScale()}; }
    frost::Vec2 centre() const {
        return {visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
    }
};

}  // namespace app
