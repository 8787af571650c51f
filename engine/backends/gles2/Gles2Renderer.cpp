/*
 * Draws a DrawList with OpenGL ES 2, using one shader program and one vertex and one index buffer
 * that are refilled for each frame with something to draw. render() first cuts the batches into
 * calls whose indices fit 16 bits, then uploads everything once and issues the calls, changing
 * texture, vertex offset and blending only where they differ from the call before. Textures are
 * made empty by makeCopy and filled a range of rows at a time by fillRows. init() must succeed
 * before anything but the black background appears. After a lost context contextRestored() builds
 * the program, buffers and white texel anew.
 */
#include "gles2/Gles2Renderer.h"

#include <algorithm>
#include <cstddef>

#include "frost/log.h"
#include "frost/texture.h"

namespace frost {

namespace {

// Positions arrive in points and are scaled to GL's -1 to 1 range: with u_points.x at 1024, x =
// 256 becomes 256 / 1024 * 2 - 1 = -0.5. Y is not flipped, so it grows upwards.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_points;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos / u_points * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Straight alpha throughout: the texel times the vertex colour (which carries the opacity).
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Returns 0 on failure, with the compiler's log in error if the caller passed one. On success the
// caller owns the shader and has to delete it.
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        if (error) *error = std::string("shader: ") + info;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Indices of one draw call are 16 bits, counted from the call's first vertex.
constexpr int kMaxSpan = 65535;

}  // namespace

Gles2Renderer::~Gles2Renderer() {
    destroyAll();
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (program_) glDeleteProgram(program_);
}

// A failure at any stage returns false. After a failed link program_ is back at 0, which render()
// takes as a sign to stop after clearing.
bool Gles2Renderer::init(std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program_, sizeof info - 1, nullptr, info);
        if (error) *error = std::string("shader program: ") + info;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // The linker picks these locations, so they are asked for after each link and not kept across
    // a restored context.
    aPos_ = glGetAttribLocation(program_, "a_pos");
    aUv_ = glGetAttribLocation(program_, "a_uv");
    aColor_ = glGetAttribLocation(program_, "a_color");
    uPoints_ = glGetUniformLocation(program_, "u_points");
    uTexture_ = glGetUniformLocation(program_, "u_texture");
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);

    // Untextured quads sample one white texel, so one shader draws everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide_);
    return true;
}

// The GL names died with their context, so they are zeroed and not deleted: a delete later on
// could hit new objects that were given the same numbers.
void Gles2Renderer::contextLost() {
    lost_ = true;
    forgetCopies();
    program_ = vbo_ = ibo_ = white_ = 0;
    haveBlend_ = false;
    blending_ = true;
}

bool Gles2Renderer::contextRestored(std::string* error) {
    contextLost();  // anything made while the context was gone is void too
    lost_ = false;
    return init(error);
}

// Blending state is remembered so that GL is called only on a change. An opaque call leaves the
// factors alone: for blended, opaque, blended with equal factors, blending goes off and on again
// but the factors are set once. On an opaque screen alpha stays 1: drawing 0.25 gives 0.25 + 1 *
// (1 - 0.25).
void Gles2Renderer::applyBlend(BlendFunc f, bool opaque) {
    const bool blend = !opaque;
    if (blend != blending_) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blending_ = blend;
    }
    if (!blend) return;
    const BlendFunc gl = drawnFactors(f);
    if (haveBlend_ && gl == blend_) return;
    // The colour takes the particle file's factors; alpha stays that of an opaque screen.
    glBlendFuncSeparate(static_cast<GLenum>(gl.src), static_cast<GLenum>(gl.dst), GL_ONE,
                        GL_ONE_MINUS_SRC_ALPHA);
    blend_ = gl;
    haveBlend_ = true;
}

CopyingRenderer::Copy Gles2Renderer::makeCopy(const Texture& tex, int width, int height) {
    // Nothing can be made without a context; what is asked for meanwhile is forgotten when it
    // comes back, and made then.
    if (lost_) return kNoCopy;
    if (width > maxSide_ || height > maxSide_) {
        log("cannot make a texture for %s: %dx%d is over the limit of %d", tex.file().c_str(), width, height,
            maxSide_);
        return kNoCopy;
    }
    // Errors left by earlier GL calls are read off first, or the check after the allocation would
    // blame them on this texture.
    while (checkUploads_ && glGetError() != GL_NO_ERROR) {
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Any size: no mipmaps and clamped edges are what ES 2 allows for every size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The asset build has already given empty texels their neighbours' colour, so smooth
    // scaling shows no dark rim.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (checkUploads_ && glGetError() != GL_NO_ERROR) {
        log("cannot make a texture for %s", tex.file().c_str());
        glDeleteTextures(1, &t);
        return kNoCopy;
    }
    return t;
}

// Uploads rows from up to but not including to. Rows are packed without padding, so for a 48 pixel
// wide image row 10 starts at byte 10 * 48 * 4 = 1920. img must hold all rows before to.
void Gles2Renderer::fillRows(Copy copy, const Image& img, int from, int to) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(copy));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, img.width, to - from, GL_RGBA, GL_UNSIGNED_BYTE,
                    img.rgba.data() + static_cast<std::size_t>(from) * img.width * 4);
}

void Gles2Renderer::destroyCopy(Copy copy) {
    const GLuint t = static_cast<GLuint>(copy);
    glDeleteTextures(1, &t);
}

void Gles2Renderer::render(const DrawList& list, Size points) {
    startFrame();
    // Reset ahead of the early returns, so a frame that draws nothing counts 0 calls.
    drawCalls_ = 0;
    if (lost_) return;
    glViewport(0, outY_, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Only the area drawn in is cleared; what lies beyond it is not shown.
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor box, hence the box around the clear.
    glScissor(0, outY_, outW_, outH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (!program_ || points.width <= 0 || points.height <= 0 || list.vertices().empty()) return;

    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    // Each batch becomes one call, or a few when it spans more vertices than 16-bit indices reach.
    struct Call {
        GLuint texture;
        BlendFunc blend;
        uint32_t firstIndex, count;  // into shortIndices_
        int baseVertex;
        bool opaque;
    };
    // Calls are collected before any are issued, because the index buffer is uploaded once and
    // needs the short indices of all of them.
    std::vector<Call> calls;
    shortIndices_.clear();
    shortIndices_.reserve(indices.size());
    for (const DrawBatch& batch : list.batches()) {
        if (batch.indexCount == 0 || batch.firstIndex + batch.indexCount > indices.size()) continue;
        GLuint t = white_;
        if (batch.texture) {
            t = static_cast<GLuint>(copyFor(batch.texture));
            // A texture without a copy costs only its own batch; the rest of the frame is still
            // drawn.
            if (!t) continue;
        }
        const bool opaque = drawnUnblended(list, batch);
        const int* in = indices.data() + batch.firstIndex;
        // Drops a trailing incomplete triangle: 8 indices become 6. The loop below can then read
        // three at a time.
        const uint32_t n = batch.indexCount - batch.indexCount % 3;
        uint32_t start = 0;
        while (start < n) {
            // Whole triangles while their vertices stay within one 16-bit span.
            int lo = in[start], hi = in[start];
            // Grows the group triangle by triangle. With 20000 quads of four vertices each in
            // order, the first group ends after 16384 quads (vertices 0 to 65535), and the second
            // starts with lo = 65536.
            uint32_t end = start;
            while (end < n) {
                int tlo = std::min({in[end], in[end + 1], in[end + 2]});
                int thi = std::max({in[end], in[end + 1], in[end + 2]});
                int nlo = std::min(lo, tlo), nhi = std::max(hi, thi);
                if (nhi - nlo > kMaxSpan) break;
                lo = nlo, hi = nhi;
                end += 3;
            }
            if (end == start) {  // one triangle wider than a span: cannot be drawn with ES 2 indices
                // Stepping over the triangle is what keeps the loop moving, since end never got
                // past start.
                start += 3;
                continue;
            }
            // Indices outside the vertex list would make GL read beyond the buffer, so the whole
            // group is left out.
            if (lo < 0 || static_cast<std::size_t>(hi) >= vertices.size()) {
                start = end;
                continue;
            }
            // The first index is taken before the group's own indices are appended. Subtracting lo
            // brings each into 0 to 65535.
            Call c{t, batch.blend, static_cast<uint32_t>(shortIndices_.size()), end - start, lo, opaque};
            for (uint32_t i = start; i < end; ++i) shortIndices_.push_back(static_cast<uint16_t>(in[i] - lo));
            calls.push_back(c);
            start = end;
        }
    }
    if (calls.empty()) return;

    glUseProgram(program_);
    glUniform2f(uPoints_, points.width, points.height);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Other code may have changed blending since the last frame, so the remembered state starts
    // from a known point and the first blended call sets its factors.
    glEnable(GL_BLEND);
    blending_ = true;
    haveBlend_ = false;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices_.size() * sizeof(uint16_t)),
                 shortIndices_.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(static_cast<GLuint>(aPos_));
    glEnableVertexAttribArray(static_cast<GLuint>(aUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(aColor_));

    // No call carries texture 0 or a negative base, so the first one always binds its texture and
    // sets the vertex pointers.
    GLuint bound = 0;
    int base = -1;
    for (const Call& c : calls) {
        // ES 2 has no base vertex argument for drawing, so the attribute pointers are moved
        // instead: with base 65536, short index 5 reads vertex 65541. The offsets count from the
        // start of vbo_, which must still be bound.
        if (c.baseVertex != base) {
            base = c.baseVertex;
            const std::size_t off = static_cast<std::size_t>(base) * sizeof(Vertex);
            auto at = [off](std::size_t field) { return reinterpret_cast<const void*>(off + field); };
            glVertexAttribPointer(static_cast<GLuint>(aPos_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
            glVertexAttribPointer(static_cast<GLuint>(aUv_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
            // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
            glVertexAttribPointer(static_cast<GLuint>(aColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, r)));
        }
        if (c.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, c.texture);
            bound = c.texture;
        }
        applyBlend(c.blend, c.opaque);
        // With an index buffer bound the last argument is a byte offset: firstIndex 6 means byte
        // 12.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(uint16_t)));
        ++drawCalls_;
    }
    // Needed only when the last call was opaque. blending_ may stay false here, as the next
    // render() sets it again before using it.
    if (!blending_) glEnable(GL_BLEND);  // as whatever draws next expects it
    glDisableVertexAttribArray(static_cast<GLuint>(aPos_));
    glDisableVertexAttribArray(static_cast<GLuint>(aUv_));
    glDisableVertexAttribArray(static_cast<GLuint>(aColor_));
}

}  // namespace frost
