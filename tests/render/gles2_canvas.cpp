/*
 * Draws a frost::DrawList through Gles2Renderer into a texture-backed framebuffer and reads the
 * pixels back as an Image. Canvases share one hidden window and GL context, made on first use,
 * while each has its own framebuffer, texture and renderer. open() comes before render(), read()
 * and loseContext(). Since loseContext() replaces the shared context, the GL objects of any other
 * open canvas go with it.
 */
#include "gles2_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace frost_test {

namespace {

// One hidden window and its context for the whole run; every canvas draws into its own
// framebuffer object, so the window's own pixels never matter.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string error;
};

// The static's initialiser runs once, so a failed attempt is not repeated: gl stays null and error
// keeps the reason for later callers.
Context& context() {
    static Context c = [] {
        Context made;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            made.error = std::string("no video: ") + SDL_GetError();
            return made;
        }
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        made.window = SDL_CreateWindow("gles2 test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (made.window) made.gl = SDL_GL_CreateContext(made.window);
        if (!made.gl) made.error = std::string("no GL ES 2 context: ") + SDL_GetError();
        std::atexit([] {
            Context& c = context();
            if (c.gl) SDL_GL_DeleteContext(c.gl);
            if (c.window) SDL_DestroyWindow(c.window);
            SDL_Quit();
        });
        return made;
    }();
    return c;
}

}  // namespace

bool Gles2Canvas::available(std::string* why) {
    Context& c = context();
    if (!c.gl && why) *why = c.error;
    return c.gl != nullptr;
}

Gles2Canvas::~Gles2Canvas() {
    renderer_.reset();
    // A name is 0 if it was never generated or loseContext() dropped it; no GL call is made for it
    // then.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
}

bool Gles2Canvas::open(int width, int height, std::string* error) {
    if (!available(error)) return false;
    // GL calls act on the current context, so this comes before makeTarget() and the renderer's
    // init().
    SDL_GL_MakeCurrent(context().window, context().gl);
    width_ = width;
    height_ = height;
    if (!makeTarget(error)) return false;
    renderer_ = std::make_unique<frost::Gles2Renderer>();
    if (!renderer_->init(error)) return false;
    renderer_->setOutputSize(width, height);
    return true;
}

// Works from width_ and height_, which must be set first, and leaves the new framebuffer bound.
bool Gles2Canvas::makeTarget(std::string* error) {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer allocates storage without filling it, so the pixels are undefined until
    // something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the framebuffer is incomplete";
        return false;
    }
    return true;
}

bool Gles2Canvas::loseContext(std::string* error) {
    if (!renderer_) {
        if (error) *error = "no canvas";
        return false;
    }
    renderer_->contextLost();
    Context& c = context();
    // Everything the old context held goes with it; the new one hands out the same names again.
    SDL_GL_DeleteContext(c.gl);
    // Zeroed before the new context is tried, so if that fails the destructor has no dead names to
    // delete.
    fbo_ = color_ = 0;
    c.gl = SDL_GL_CreateContext(c.window);
    if (!c.gl) {
        if (error) *error = std::string("no new GL ES 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(c.window, c.gl);
    // The renderer is told of the new context only once the framebuffer is complete again.
    return makeTarget(error) && renderer_->contextRestored(error);
}

void Gles2Canvas::render(const frost::DrawList& list, frost::Size points) {
    if (!renderer_) return;
    // Another canvas may have left its own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    renderer_->render(list, points);
}

bool Gles2Canvas::read(frost::Image& out, std::string* error) {
    if (!renderer_) {
        if (error) *error = "no canvas";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    std::vector<uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    // Rows are packed without padding, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // An error left unread by earlier GL calls is reported here too.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "glReadPixels failed";
        return false;
    }
    // GL's rows run bottom to top; an Image's top to bottom. A screen has no alpha.
    out.width = width_;
    out.height = height_;
    out.rgba.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // At height 192, output row 0 comes from GL row 191, and row 191 from GL row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&rows[(height_ - 1 - y) * stride], stride, &out.rgba[y * stride]);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace frost_test
