#pragma once
// The draw list the engine builds every frame and a renderer turns into pixels.
// Coordinates are screen points, origin bottom left, y up.
#include <cstdint>
#include <vector>

#include "frost/types.h"

namespace frost {

class Texture;

struct Vertex {
    float x = 0, y = 0;  // points
    float u = 0, v = 0;  // 0..1, v = 0 at the top of the picture
    uint8_t r = 255, g = 255, b = 255, a = 255;  // straight alpha
};

// Blend factors as the GL enums particle files use: 0 ZERO, 1 ONE, 770 SRC_ALPHA,
// 771 ONE_MINUS_SRC_ALPHA, 768 SRC_COLOR, 769 ONE_MINUS_SRC_COLOR, 772 DST_ALPHA, 774 DST_COLOR.
struct BlendFunc {
    int src = 770, dst = 771;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static constexpr BlendFunc alpha() { return {770, 771}; }
    static constexpr BlendFunc additive() { return {770, 1}; }
};

// Consecutive quads with one texture and one blend mode form one batch (one draw call).
struct DrawBatch {
    const Texture* texture = nullptr;  // nullptr: untextured (vertex colours only)
    BlendFunc blend;
    uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
public:
    void clear();
    // Corners in order: top-left, bottom-left, top-right, bottom-right (two triangles).
    void addQuad(const Texture* tex, BlendFunc blend, const Vertex quad[4]);
    // Room for n more quads, so a system of many quads grows the buffers once.
    void reserveQuads(std::size_t n);
    // Four vertices to fill in place (same corner order as addQuad), then endQuad() keeps or
    // drops them. Nothing else may be added in between.
    Vertex* beginQuad();
    void endQuad(const Texture* tex, BlendFunc blend);
    // When false, every quad gets its own batch (for measuring batching).
    void setBatching(bool on) { batching_ = on; }
    // Quads entirely outside this rectangle (points), of no area or fully transparent are left
    // out, so they cost no draw call and do not split a batch. Off until set.
    void setCullRect(const Rect& r) { cull_ = r; culling_ = true; }
    void clearCullRect() { culling_ = false; }
    // Quads left out since the last clear().
    std::size_t culledCount() const { return culled_; }
    // A plain black quad at some opacity over the whole cull rect (a fade through black, a shade)
    // is not drawn: it darkens what was drawn before it as blending it would, so the colours of
    // what is already in the list are darkened instead, and the screen is filled once less. Only
    // where every blend so far is one that darkening commutes with (alpha, multiply); on by
    // default, off to measure or compare.
    void setFolding(bool on) { folding_ = on; }
    std::size_t foldedCount() const { return folded_; }
    // What is drawn later covers this rectangle (points, upright) fully opaque: of the quads
    // already in the list, the first `quads`, those upright are cut back from it (the part of a
    // background under a solid dashboard, say), or go where it covers them whole. What the screen
    // shows stays as it was; less is filled.
    void occlude(const Rect& covered, std::size_t quads);
    std::size_t occludedCount() const { return occluded_; }

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    // The texture of the last batch (what a quad added now goes on in one call with).
    const Texture* lastTexture() const { return batches_.empty() ? nullptr : batches_.back().texture; }
    std::size_t quadCount() const { return vertices_.size() / 4; }
    // Whether a batch covers what lies under it as if it were drawn unblended: an opaque
    // picture, alpha-blended, every vertex at full opacity. A renderer may then skip blending
    // (GPUs, and Mesa's software GL, then need not read back what lies underneath).
    bool coversOpaquely(const DrawBatch& batch) const;
    // Whether a quad would be left out (off the cull rect, of no area or fully transparent).
    bool unseen(const Vertex* q) const;

private:
    void keep(const Texture* tex, BlendFunc blend, int base);
    bool fold(const Texture* tex, BlendFunc blend, const Vertex* q);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    bool batching_ = true;
    bool culling_ = false;
    bool folding_ = true;
    Rect cull_;
    std::size_t culled_ = 0, folded_ = 0, occluded_ = 0;
};

// A backend that draws a draw list.
class Renderer {
public:
    virtual ~Renderer() = default;
    // `points` is the size of the game's point space (the visible size).
    virtual void render(const DrawList& list, Size points) = 0;
    // A texture is going away: drop anything made from it.
    virtual void textureReleased(const Texture* /*tex*/) {}
    // Makes the renderer's own copy of a texture now, ahead of its first draw. True when the
    // renderer holds a copy (then the decoded pixels may go); false when it keeps none or
    // makes its copies only while drawing.
    virtual bool upload(const Texture* /*tex*/) { return false; }
    // Part of that copy, for renderers that take pictures in parts: rows [from, to) of the
    // picture, top to bottom, so one big picture can go up over several frames. True once the
    // last row is in (the copy counts then, and until then nothing draws it).
    virtual bool uploadsInParts() const { return false; }
    virtual bool uploadRows(const Texture* tex, int /*from*/, int /*to*/) { return upload(tex); }
    // Whether making a texture (its first part) costs about as much as filling all of it, so
    // that it counts as its whole area in a frame's upload budget. Renderers whose uploads the
    // frame's time budget measures need not say so.
    virtual bool makingCostsItsArea() const { return false; }
    // Whether the renderer holds a copy of the texture already.
    virtual bool hasCopy(const Texture* /*tex*/) const { return false; }
    // Draw calls made by the last render().
    virtual int lastDrawCalls() const { return 0; }
    // A copy of the texture's size will be filled soon (its first rows go up in a coming frame):
    // a renderer may make it now, between frames (see Director::idle). True when it made one
    // just now (not when it had one made already, or makes none).
    virtual bool prepareCopy(const Texture* /*tex*/) { return false; }
    // The frame is on screen: until the next one, a renderer may do what must not hold up a frame
    // (letting go of copies no longer used).
    virtual void idle() {}
};

}  // namespace frost
