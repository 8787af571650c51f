#pragma once
// Off-screen drawing through Gles2Renderer in an SDL GL ES 2 context (Mesa on an X display, e.g.
// Xvfb): the same interface as SoftwareCanvas, so the screenshot test runs on either.
#include <memory>
#include <string>

#include "frost/draw.h"
#include "frost/image.h"
#include "gles2/Gles2Renderer.h"

namespace frost_test {

class Gles2Canvas {
public:
    // Whether a GL ES 2 context can be made here; the reason when not.
    static bool available(std::string* why);

    Gles2Canvas() = default;
    ~Gles2Canvas();
    Gles2Canvas(const Gles2Canvas&) = delete;
    Gles2Canvas& operator=(const Gles2Canvas&) = delete;

    bool open(int width, int height, std::string* error = nullptr);
    void render(const frost::DrawList& list, frost::Size points);
    bool read(frost::Image& out, std::string* error = nullptr);
    // Loses the GL context as a browser or a GPU reset does and makes a new one, telling the
    // renderer (contextLost, then contextRestored); its pictures are the caller's to send again.
    bool loseContext(std::string* error = nullptr);
    frost::Gles2Renderer* renderer() const { return renderer_.get(); }

private:
    bool makeTarget(std::string* error);
    unsigned fbo_ = 0, color_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<frost::Gles2Renderer> renderer_;
};

}  // namespace frost_test
