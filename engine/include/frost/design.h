#pragma once
// The design frame: positions written for a 1024 x 768 picture (y up) placed on a screen of any
// size, each axis stretched by itself.
#include "frost/types.h"

namespace frost {

constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

// Single-precision, divide first, then multiply, then add.
inline Vec2 designToScreen(Vec2 origin, Size visible, float X, float Y) {
    return {origin.x + visible.width / kDesignWidth * X, origin.y + visible.height / kDesignHeight * Y};
}
inline float designXScale(Size visible) { return visible.width / kDesignWidth; }
inline float designYScale(Size visible) { return visible.height / kDesignHeight; }

}  // namespace frost
