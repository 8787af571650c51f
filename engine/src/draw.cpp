/*
 * Collects one frame's quads into shared vertex and index arrays, with a list of batches that each
 * cover a run of indices under one texture and blend. A quad is either copied in by addQuad or
 * written in place between beginQuad and endQuad; both ways drop it if unseen says so, and
 * otherwise keep adds its indices. Quads stay in the order they came, because only the last batch
 * can grow.
 */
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
    // All three products must be zero, which puts the corners on one line. The first alone is not
    // enough: with tr folded onto tl it is 0, yet bl, tr and br can still span a triangle.
    if (ax * by - ay * bx == 0 && cx * by - cy * bx == 0 && ax * cy - ay * cx == 0) return true;
    if (!culling_) return false;
    // Touching the edge is not enough to be seen: with a cull rect starting at x = 0, a quad from
    // -10 to 0 is dropped.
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
    // The new indices directly follow the last batch's, so raising its count is enough. An older
    // batch that matches is not reused, as that would change the drawing order.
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
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    keep(tex, blend, base);
}

// The pointer lasts only until the vertices grow again, and endQuad takes the last four as its
// quad, so fill them and call endQuad before adding another.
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
    // A range or index outside the arrays answers false instead of being read.
    if (batch.firstIndex + batch.indexCount > indices_.size()) return false;
    for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        const auto v = static_cast<std::size_t>(indices_[i]);
        if (v >= vertices_.size() || vertices_[v].a != 255) return false;
    }
    return true;
}

}  // namespace frost
