#pragma once
// Off-screen drawing with SDL's software renderer: the same SdlRenderer code path as a window,
// into an RGBA surface (screenshots, the render test, benchmarks). Needs no video device.
#include <SDL.h>

#include <memory>
#include <string>

#include "frost/draw.h"
#include "frost/image.h"
#include "sdl/SdlRenderer.h"

namespace frost {

class SoftwareCanvas {
public:
    SoftwareCanvas() = default;
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // A canvas of width x height pixels. False with a reason.
    bool open(int width, int height, std::string* error = nullptr);
    // Clears to black and draws the list, `points` stretched over the whole canvas.
    void render(const DrawList& list, Size points);
    // What is on the canvas now, opaque.
    bool read(Image& out, std::string* error = nullptr);
    SdlRenderer* renderer() const { return renderer_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    int width_ = 0, height_ = 0;
};

// Draws a list on a fresh canvas of the given size and writes it to a PNG file.
bool renderToPng(const DrawList& list, Size points, int width, int height, const std::string& path,
                 std::string* error = nullptr);

}  // namespace frost
