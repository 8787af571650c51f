#pragma once
// Draws the engine's draw list with OpenGL ES 2: the browser's WebGL, Android's GL ES, and on the
// desktop an SDL GL ES context. One shader for everything (a white texel stands in for untextured
// quads), one vertex upload a frame, one draw call per batch of the list. What it shares with the
// other renderers (blending, making copies in parts, the pool) is CopyingRenderer's.
#include <GLES2/gl2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frost/copies.h"

namespace frost {

class Gles2Renderer : public CopyingRenderer {
public:
    Gles2Renderer() = default;
    ~Gles2Renderer() override;
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    // Needs the context current. False with a reason when the shaders do not build.
    bool init(std::string* error = nullptr);
    // The context went away (a browser's lost WebGL context, a GPU reset): every GL name it gave
    // is void. They are forgotten, not deleted (CopyingRenderer::forgetCopies), and nothing is
    // drawn or made until contextRestored().
    void contextLost();
    // A new context is current: the program, buffers and white texel are made again. Pictures
    // are made again as they are asked for (Director::reloadTextures asks for every one in use).
    bool contextRestored(std::string* error = nullptr);
    bool isContextLost() const { return lost_; }
    // Pixels of the framebuffer drawn into; `points` are stretched over all of it.
    void setOutputSize(int width, int height) {
        outW_ = width;
        outH_ = height;
        outY_ = 0;
    }
    // Or only its top left `width` x `height` of a framebuffer `framebufferHeight` high (a browser
    // drawing at a lower resolution than its canvas's: resizing a WebGL canvas waits for the GPU,
    // so the canvas keeps its size and the page shows that part of it, enlarged).
    void setOutputArea(int width, int height, int framebufferHeight) {
        outW_ = width;
        outH_ = height;
        outY_ = std::max(0, framebufferHeight - height);
    }
    // Clears the area to black and draws the list.
    void render(const DrawList& list, Size points) override;
    // Whether making a texture asks GL for its errors. A browser's WebGL answers glGetError only
    // once the GPU has done everything asked of it before, so there each check costs the frame all
    // the drawing still queued (seconds on a loaded software rasteriser); it reports a failed
    // upload by losing the context instead.
    void setCheckUploads(bool on) { checkUploads_ = on; }

protected:
    Copy makeCopy(const Texture& tex, int width, int height) override;
    void fillRows(Copy copy, const Image& img, int from, int to) override;
    void destroyCopy(Copy copy) override;

private:
    // `opaque`: the call covers what lies under it (drawnUnblended), so blending is off.
    void applyBlend(BlendFunc f, bool opaque);

    GLuint program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    GLint aPos_ = -1, aUv_ = -1, aColor_ = -1, uPoints_ = -1, uTexture_ = -1;
    int outW_ = 0, outH_ = 0, outY_ = 0;  // outY_: from the framebuffer's bottom
    GLint maxSide_ = 0;
    bool haveBlend_ = false;
    bool blending_ = true;
    bool checkUploads_ = true;
    bool lost_ = false;
    BlendFunc blend_;
    std::vector<uint16_t> shortIndices_;
};

}  // namespace frost
