#pragma once
// The small statistics overlay (draw calls, frame time), drawn with a built-in 3x5 pixel font.
#include <SDL.h>

#include <string>

namespace frost {

// Draws `text` with its top-left corner at (x, y) pixels, each font pixel `scale` pixels wide.
// Letters are shown upper case; characters the font lacks are drawn as blanks.
void drawOverlayText(SDL_Renderer* r, const std::string& text, int x, int y, int scale,
                     SDL_Color color);
// Width in pixels of `text` at `scale`.
int overlayTextWidth(const std::string& text, int scale);

}  // namespace frost
