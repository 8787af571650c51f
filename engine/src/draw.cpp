#include "frost/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frost/texture.h"

namespace frost {

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    culled_ = 0;
    folded_ = 0;
    occluded_ = 0;
}

void DrawList::occlude(const Rect& covered, std::size_t quads) {
    const float cx0 = covered.minX(), cx1 = covered.maxX(), cy0 = covered.minY(), cy1 = covered.maxY();
    if (!(cx0 < cx1 && cy0 < cy1)) return;
    quads = std::min(quads, quadCount());
    auto lerp = [](const Vertex& a, const Vertex& b, float t) {
        Vertex v = a;
        v.x = a.x + (b.x - a.x) * t, v.y = a.y + (b.y - a.y) * t;
        v.u = a.u + (b.u - a.u) * t, v.v = a.v + (b.v - a.v) * t;
        auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
        v.r = mix(a.r, b.r), v.g = mix(a.g, b.g), v.b = mix(a.b, b.b), v.a = mix(a.a, b.a);
        return v;
    };
    for (std::size_t k = 0; k < quads; ++k) {
        Vertex* q = &vertices_[4 * k];  // tl, bl, tr, br
        if (q[0].x != q[1].x || q[2].x != q[3].x || q[0].y != q[2].y || q[1].y != q[3].y) continue;
        const float x0 = std::min(q[0].x, q[2].x), x1 = std::max(q[0].x, q[2].x);
        const float y0 = std::min(q[0].y, q[1].y), y1 = std::max(q[0].y, q[1].y);
        if (!(x0 < x1 && y0 < y1)) continue;
        const bool acrossX = cx0 <= x0 && cx1 >= x1, acrossY = cy0 <= y0 && cy1 >= y1;
        if (acrossX && acrossY) {
            for (int i = 1; i < 4; ++i) q[i].x = q[0].x, q[i].y = q[0].y;  // nothing of it shows
            ++occluded_;
            continue;
        }
        // Covered over its whole width from its bottom or its top up: the rest of it is drawn
        // (across its whole height from one side, likewise). The cut goes along the quad's own
        // sides, so its picture keeps its place.
        auto cut = [&](int from0, int to0, int from1, int to1, float along, bool xAxis) {
            // Moves the corners `from*` to the line at `along`, toward `to*`.
            for (auto [f, t] : {std::pair<int, int>{from0, to0}, std::pair<int, int>{from1, to1}}) {
                const float a = xAxis ? q[f].x : q[f].y, b = xAxis ? q[t].x : q[t].y;
                q[f] = lerp(q[f], q[t], (along - a) / (b - a));
            }
            ++occluded_;
        };
        const int bottom[2] = {q[1].y < q[0].y ? 1 : 0, q[1].y < q[0].y ? 3 : 2};
        const int top[2] = {bottom[0] == 1 ? 0 : 1, bottom[0] == 1 ? 2 : 3};
        const int left[2] = {q[0].x < q[2].x ? 0 : 2, q[0].x < q[2].x ? 1 : 3};
        const int right[2] = {left[0] == 0 ? 2 : 0, left[0] == 0 ? 3 : 1};
        if (acrossX && cy0 <= y0 && cy1 > y0 && cy1 < y1)
            cut(bottom[0], top[0], bottom[1], top[1], cy1, false);
        else if (acrossX && cy1 >= y1 && cy0 < y1 && cy0 > y0)
            cut(top[0], bottom[0], top[1], bottom[1], cy0, false);
        else if (acrossY && cx0 <= x0 && cx1 > x0 && cx1 < x1)
            cut(left[0], right[0], left[1], right[1], cx1, true);
        else if (acrossY && cx1 >= x1 && cx0 < x1 && cx0 > x0)
            cut(right[0], left[0], right[1], left[1], cx0, true);
    }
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
