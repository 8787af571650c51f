#include "frost/draw.h"

#include <algorithm>
#include <cmath>

#include "frost/texture.h"

namespace frost {

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    culled_ = 0;
    folded_ = 0;
}

// A plain black quad over the whole screen at opacity a leaves each pixel at (1 - a) of what it
// was. Every colour drawn so far, scaled by that, gives the same pixel: the screen starts black,
// and alpha blending mixes the source's colour with the destination's by weights that do not
// depend on either. A multiply blend scales the destination by the source, so its own colour
// stays. Additive blending can pass full brightness, where the screen holds it at its brightest,
// and scaling after that is not scaling before; so with any blend but these two the quad is drawn.
// At full opacity nothing drawn before shows, and the screen starts black: the quad and all
// before it go.
bool DrawList::fold(const Texture* tex, BlendFunc blend, const Vertex* q) {
    if (!folding_ || !culling_ || tex || !(blend == BlendFunc::alpha())) return false;
    const uint8_t a = q[0].a;
    for (int k = 0; k < 4; ++k)
        if (q[k].r != 0 || q[k].g != 0 || q[k].b != 0 || q[k].a != a) return false;
    if (a == 0) return false;
    // Upright, over the whole cull rect.
    const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    if (q[0].x != q[1].x || q[2].x != q[3].x || q[0].y != q[2].y || q[1].y != q[3].y) return false;
    if (!(x0 <= cull_.minX() && x1 >= cull_.maxX() && y0 <= cull_.minY() && y1 >= cull_.maxY())) return false;
    if (a == 255) {
        // Nothing drawn so far shows: the screen is cleared to black, which is what this draws.
        vertices_.clear();
        indices_.clear();
        batches_.clear();
        ++folded_;
        return true;
    }
    auto multiply = [](BlendFunc b) { return (b.src == 774 && b.dst == 0) || (b.src == 0 && b.dst == 768); };
    for (const DrawBatch& b : batches_) {
        if (!(b.blend == BlendFunc::alpha()) && !multiply(b.blend)) return false;
    }
    const unsigned keep = 255u - a;
    for (const DrawBatch& b : batches_) {
        if (multiply(b.blend)) continue;
        // Each quad's four vertices follow one another; its first index is its first vertex.
        for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 6)
            for (std::size_t v = static_cast<std::size_t>(indices_[i]); v < static_cast<std::size_t>(indices_[i]) + 4; ++v) {
                Vertex& x = vertices_[v];
                x.r = static_cast<uint8_t>((x.r * keep + 127) / 255);
                x.g = static_cast<uint8_t>((x.g * keep + 127) / 255);
                x.b = static_cast<uint8_t>((x.b * keep + 127) / 255);
            }
    }
    ++folded_;
    return true;
}

void DrawList::reserveQuads(std::size_t n) {
    vertices_.reserve(vertices_.size() + 4 * n);
    indices_.reserve(indices_.size() + 6 * n);
}

// Nothing of the quad can show: no area (a scale of 0), no alpha, or its box off the cull rect.
bool DrawList::unseen(const Vertex* q) const {
    if (q[0].a == 0 && q[1].a == 0 && q[2].a == 0 && q[3].a == 0) return true;
    // Twice the area of the parallelogram the corners span (tl->tr and tl->bl).
    const float ax = q[2].x - q[0].x, ay = q[2].y - q[0].y, bx = q[1].x - q[0].x, by = q[1].y - q[0].y;
    const float cx = q[3].x - q[0].x, cy = q[3].y - q[0].y;
    if (ax * by - ay * bx == 0 && cx * by - cy * bx == 0 && ax * cy - ay * cx == 0) return true;
    if (!culling_) return false;
    const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    // NaN corners fail every comparison and are dropped too.
    return !(x1 > cull_.minX() && x0 < cull_.maxX() && y1 > cull_.minY() && y0 < cull_.maxY());
}

// Indices and batch for the four vertices at `base`.
void DrawList::keep(const Texture* tex, BlendFunc blend, int base) {
    // top-left, bottom-left, top-right, bottom-right -> two triangles
    const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    indices_.insert(indices_.end(), idx, idx + 6);
    if (batching_ && !batches_.empty() && batches_.back().texture == tex &&
        batches_.back().blend == blend) {
        batches_.back().indexCount += 6;
        return;
    }
    DrawBatch b;
    b.texture = tex;
    b.blend = blend;
    b.firstIndex = first;
    b.indexCount = 6;
    batches_.push_back(b);
}

void DrawList::addQuad(const Texture* tex, BlendFunc blend, const Vertex quad[4]) {
    if (unseen(quad)) {
        ++culled_;
        return;
    }
    if (!tex && fold(tex, blend, quad)) return;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    keep(tex, blend, base);
}

Vertex* DrawList::beginQuad() {
    vertices_.resize(vertices_.size() + 4);
    return vertices_.data() + vertices_.size() - 4;
}

void DrawList::endQuad(const Texture* tex, BlendFunc blend) {
    const std::size_t base = vertices_.size() - 4;
    if (unseen(vertices_.data() + base)) {
        vertices_.resize(base);
        ++culled_;
        return;
    }
    keep(tex, blend, static_cast<int>(base));
}

bool DrawList::coversOpaquely(const DrawBatch& batch) const {
    const bool alphaBlend = batch.blend.dst == 771 && (batch.blend.src == 770 || batch.blend.src == 1);
    if (!alphaBlend || !batch.texture || !batch.texture->isOpaque()) return false;
    if (batch.firstIndex + batch.indexCount > indices_.size()) return false;
    for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        const auto v = static_cast<std::size_t>(indices_[i]);
        if (v >= vertices_.size() || vertices_[v].a != 255) return false;
    }
    return true;
}

}  // namespace frost
