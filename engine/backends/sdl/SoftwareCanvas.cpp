/*
 * Turns a draw list into pixels in memory, or a PNG, without a window. A successful open() has to
 * come first, as it builds the chain that render() draws through and read() copies from; before
 * it, render() does nothing and read() fails.
 */
#include "sdl/SoftwareCanvas.h"

namespace frost {

SoftwareCanvas::~SoftwareCanvas() {
    // Torn down in reverse order of creation: renderer_ was built on sdl_, which draws into
    // surface_.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SoftwareCanvas::open(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "empty canvas";
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    // Catches both failures, since sdl_ also stays null when the surface could not be made.
    if (!sdl_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    width_ = width;
    height_ = height;
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
    return true;
}

void SoftwareCanvas::render(const DrawList& list, Size points) {
    if (renderer_) renderer_->render(list, points);
}

bool SoftwareCanvas::read(Image& out, std::string* error) {
    if (!sdl_) {
        if (error) *error = "no canvas";
        return false;
    }
    out.width = width_;
    out.height = height_;
    // Four bytes a pixel, rows unpadded: 1024 x 768 takes 3,145,728 bytes. The cast makes the
    // product std::size_t, not int.
    out.rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width_ * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // A screen has no alpha: what is shown is opaque, whatever blending left in the channel.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool renderToPng(const DrawList& list, Size points, int width, int height, const std::string& path,
                 std::string* error) {
    SoftwareCanvas canvas;
    if (!canvas.open(width, height, error)) return false;
    canvas.render(list, points);
    Image img;
    // A failed read skips savePng, so no file is written.
    return canvas.read(img, error) && savePng(path, img, error);
}

}  // namespace frost
