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
    for (std::size_t k = 0; k < quads; ++k) {
        const Vertex* q = &vertices_[4 * k];  // tl, bl, tr, br
        if (q[0].x != q[1].x || q[2].x != q[3].x || q[0].y != q[2].y || q[1].y != q[3].y) continue;
        const float x0 = std::min(q[0].x, q[2].x), x1 = std::max(q[0].x, q[2].x);
        const float y0 = std::min(q[0].y, q[1].y), y1 = std::max(q[0].y, q[1].y);
        if (!(x0 < x1 && y0 < y1) || cx1 <= x0 || cx0 >= x1 || cy1 <= y0 || cy0 >= y1) continue;
        // The quad's corners by side (the quad may be mirrored), and any point of it by place.
        const Vertex* left = q[0].x < q[2].x ? q : q + 2;    // left top or bottom, then the other
        const Vertex* right = q[0].x < q[2].x ? q + 2 : q;
        const bool firstIsTop = q[0].y > q[1].y;
        auto at = [&](float x, float y) {
            const float tx = (x - x0) / (x1 - x0), ty = (y - y0) / (y1 - y0);
            const Vertex& lb = firstIsTop ? left[1] : left[0];
            const Vertex& lt = firstIsTop ? left[0] : left[1];
            const Vertex& rb = firstIsTop ? right[1] : right[0];
            const Vertex& rt = firstIsTop ? right[0] : right[1];
            auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
            auto mix8 = [](uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
            auto edge = [&](const Vertex& a, const Vertex& b, float t) {
                Vertex v = a;
                v.u = mix(a.u, b.u, t), v.v = mix(a.v, b.v, t);
                v.r = mix8(a.r, b.r, t), v.g = mix8(a.g, b.g, t), v.b = mix8(a.b, b.b, t), v.a = mix8(a.a, b.a, t);
                return v;
            };
            Vertex v = edge(edge(lb, lt, ty), edge(rb, rt, ty), tx);
            v.x = x, v.y = y;
            return v;
        };
        auto set = [&](Vertex* out, float px0, float py0, float px1, float py1) {
            // Corners as the quad had them: tl, bl, tr, br of its own, mirrored or not.
            const float xs[2] = {q[0].x < q[2].x ? px0 : px1, q[0].x < q[2].x ? px1 : px0};
            const float ys[2] = {firstIsTop ? py1 : py0, firstIsTop ? py0 : py1};
            out[0] = at(xs[0], ys[0]), out[1] = at(xs[0], ys[1]), out[2] = at(xs[1], ys[0]), out[3] = at(xs[1], ys[1]);
        };
        // What is left of it around the covered part: above, below, and at each side between. A
        // hole's edges go in to whole points, so that the pieces meet on pixel edges, where
        // every renderer splits pixels between them alike.
        float hx0 = std::max(x0, cx0), hx1 = std::min(x1, cx1), hy0 = std::max(y0, cy0), hy1 = std::min(y1, cy1);
        if (hx0 > x0 && hx0 < std::ceil(hx0)) hx0 = std::ceil(hx0);
        if (hx1 < x1 && hx1 > std::floor(hx1)) hx1 = std::floor(hx1);
        if (hy0 > y0 && hy0 < std::ceil(hy0)) hy0 = std::ceil(hy0);
        if (hy1 < y1 && hy1 > std::floor(hy1)) hy1 = std::floor(hy1);
        if (!(hx0 < hx1 && hy0 < hy1)) continue;
        Vertex pieces[4][4];
        int n = 0;
        if (hy1 < y1) set(pieces[n++], x0, hy1, x1, y1);
        if (hy0 > y0) set(pieces[n++], x0, y0, x1, hy0);
        if (hx0 > x0) set(pieces[n++], x0, hy0, hx0, hy1);
        if (hx1 < x1) set(pieces[n++], hx1, hy0, x1, hy1);
        // Worth cutting a hole only where it saves a good part of the quad: each piece more is a
        // quad more to set up.
        const float kept = (x1 - x0) * (y1 - y0) - (hx1 - hx0) * (hy1 - hy0);
        if (n > 1 && kept > 0.85f * (x1 - x0) * (y1 - y0)) continue;
        ++occluded_;
        Vertex* mine = &vertices_[4 * k];
        if (n == 0) {
            for (int i = 1; i < 4; ++i) mine[i].x = mine[0].x, mine[i].y = mine[0].y;  // nothing of it shows
            continue;
        }
        const Vertex first[4] = {pieces[0][0], pieces[0][1], pieces[0][2], pieces[0][3]};
        std::copy(first, first + 4, mine);
        if (n == 1) continue;
        // The other pieces go in the quad's own batch, right after it.
        std::size_t pos = 0;
        while (pos < indices_.size() && !(pos % 6 == 0 && static_cast<std::size_t>(indices_[pos]) == 4 * k)) pos += 6;
        if (pos >= indices_.size()) continue;
        std::vector<int> more;
        for (int i = 1; i < n; ++i) {
            const int base = static_cast<int>(vertices_.size());
            vertices_.insert(vertices_.end(), pieces[i], pieces[i] + 4);
            const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
            more.insert(more.end(), idx, idx + 6);
        }
        indices_.insert(indices_.begin() + static_cast<long>(pos + 6), more.begin(), more.end());
        for (DrawBatch& b : batches_) {
            if (b.firstIndex <= pos && pos < b.firstIndex + b.indexCount)
                b.indexCount += static_cast<uint32_t>(more.size());
            else if (b.firstIndex > pos)
                b.firstIndex += static_cast<uint32_t>(more.size());
        }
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
    if (!tex && fold(tex, blend, quad)) return;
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
