/*
 * Turns a string into filled squares and hands them to SDL in one call, so text needs no font file
 * or texture. Each character is looked up in a constant table of 3x5 bitmaps, its lit pixels
 * become rectangles, and the pen moves on by four font pixels. The width function repeats that
 * four-pixel advance, so the two must change together.
 */
#include "sdl/Overlay.h"

#include <cctype>
#include <vector>

namespace frost {

namespace {

// Each row needs at least three characters: drawing reads columns 0 to 2 without checking a
// length.
struct Glyph {
    char c;
    const char* rows[5];  // '#' is a lit pixel
};

const Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'A', {"###", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}}, {':', {"...", ".#.", "...", ".#.", "..."}},
    {'-', {"...", "...", "###", "...", "..."}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {' ', {"...", "...", "...", "...", "..."}},
};

// Upper-cases first, so 'a' finds 'A'. The cast to unsigned char matters because toupper is
// undefined for negative values, which a plain char can hold.
const Glyph* find(char c) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == u) return &g;
    return nullptr;
}

}  // namespace

// A character is 3 pixels plus a gap of 1, and the last gap is taken off: two characters at scale
// 2 give 2*4*2 - 2 = 14.
int overlayTextWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

void drawOverlayText(SDL_Renderer* r, const std::string& text, int x, int y, int scale,
                     SDL_Color color) {
    std::vector<SDL_Rect> rects;
    int penX = x;
    for (char c : text) {
        if (const Glyph* g = find(c)) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row][col] == '#')
                        rects.push_back({penX + col * scale, y + row * scale, scale, scale});
        }
        // Done for characters without a glyph too, so they leave a blank cell and the width still
        // matches overlayTextWidth.
        penX += 4 * scale;
    }
    // Lets the colour's alpha count. Blend mode and draw colour stay set on the renderer
    // afterwards.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    if (!rects.empty()) SDL_RenderFillRects(r, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace frost
