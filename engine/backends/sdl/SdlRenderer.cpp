#include "sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frost/log.h"
#include "frost/texture.h"

namespace frost {

namespace {

// Coordinates that differ by less than this are the same place (or texel).
bool same(float a, float b) { return std::fabs(a - b) < 1e-3f; }

bool glFactor(int gl, SDL_BlendFactor& out) {
    switch (gl) {
        case 0: out = SDL_BLENDFACTOR_ZERO; return true;
        case 1: out = SDL_BLENDFACTOR_ONE; return true;
        case 768: out = SDL_BLENDFACTOR_SRC_COLOR; return true;
        case 769: out = SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR; return true;
        case 770: out = SDL_BLENDFACTOR_SRC_ALPHA; return true;
        case 771: out = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA; return true;
        case 772: out = SDL_BLENDFACTOR_DST_ALPHA; return true;
        case 773: out = SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA; return true;
        case 774: out = SDL_BLENDFACTOR_DST_COLOR; return true;
        case 775: out = SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR; return true;
        default: return false;
    }
}

// Whether the renderer accepts a (custom) blend mode; leaves the draw blend mode as it was.
bool supports(SDL_Renderer* r, SDL_BlendMode mode) {
    SDL_BlendMode old = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(r, &old);
    bool ok = SDL_SetRenderDrawBlendMode(r, mode) == 0;
    SDL_SetRenderDrawBlendMode(r, old);
    return ok;
}

// SDL 2.26's software renderer crashes in its triangle blitter when one textured triangle is
// large (full-screen backgrounds do it). Cut into pieces no longer than this on a side, the same
// picture comes out without the fault.
constexpr float kSoftwarePieceSize = 256.0f;
// Its scaled copies crash too once the output passes about 50 million pixels (7500x7500), and
// pieces far outside the output come out as garbage at its edge. So rectangles bigger than this
// go out as cut triangles, and pieces that miss the output are left out.
constexpr float kSoftwareCopyArea = 4096.0f * 4096.0f;

SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float fb, float fc) {
    const float fa = 1.0f - fb - fc;
    auto ch = [&](Uint8 x, Uint8 y, Uint8 z) {
        return static_cast<Uint8>(std::lround(std::clamp(fa * x + fb * y + fc * z, 0.0f, 255.0f)));
    };
    SDL_Vertex v;
    v.position = {fa * a.position.x + fb * b.position.x + fc * c.position.x,
                  fa * a.position.y + fb * b.position.y + fc * c.position.y};
    v.tex_coord = {fa * a.tex_coord.x + fb * b.tex_coord.x + fc * c.tex_coord.x,
                   fa * a.tex_coord.y + fb * b.tex_coord.y + fc * c.tex_coord.y};
    v.color = {ch(a.color.r, b.color.r, c.color.r), ch(a.color.g, b.color.g, c.color.g),
               ch(a.color.b, b.color.b, c.color.b), ch(a.color.a, b.color.a, c.color.a)};
    return v;
}

float edge(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // GPU renderers only, where the present's time goes; the software renderer draws
    // screenshots, off the frame clock.
    setUnblendedOpaque(!software_);
}

bool SdlRenderer::missesOutput(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const {
    const float x0 = std::min({a.position.x, b.position.x, c.position.x});
    const float x1 = std::max({a.position.x, b.position.x, c.position.x});
    const float y0 = std::min({a.position.y, b.position.y, c.position.y});
    const float y1 = std::max({a.position.y, b.position.y, c.position.y});
    return x1 < 0 || y1 < 0 || x0 > outW_ || y0 > outH_;
}

// Triangles of one batch, big ones cut into a grid of smaller ones with the same mapping, those
// outside the output left out. False when the batch can go out as it is.
bool SdlRenderer::splitLarge(const int* indices, int count) {
    bool any = false;
    for (int i = 0; i + 2 < count && !any; i += 3) {
        const SDL_Vertex &a = vertices_[indices[i]], &b = vertices_[indices[i + 1]], &c = vertices_[indices[i + 2]];
        any = std::max({edge(a, b), edge(b, c), edge(c, a)}) > kSoftwarePieceSize || missesOutput(a, b, c);
    }
    if (!any) return false;
    pieces_.clear();
    auto keep = [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        if (missesOutput(a, b, c)) return;
        pieces_.push_back(a);
        pieces_.push_back(b);
        pieces_.push_back(c);
    };
    for (int i = 0; i + 2 < count; i += 3) {
        const SDL_Vertex a = vertices_[indices[i]], b = vertices_[indices[i + 1]], c = vertices_[indices[i + 2]];
        if (missesOutput(a, b, c)) continue;
        float longest = std::max({edge(a, b), edge(b, c), edge(c, a)});
        // Capped so that a sprite scaled beyond reason costs time, never a hang.
        int k = std::clamp(static_cast<int>(std::ceil(longest / kSoftwarePieceSize)), 1, 1024);
        auto at = [&](int p, int q) { return mix(a, b, c, float(p) / k, float(q) / k); };
        for (int p = 0; p < k; ++p)
            for (int q = 0; p + q < k; ++q) {
                keep(at(p, q), at(p + 1, q), at(p, q + 1));
                if (p + q + 1 < k) keep(at(p + 1, q), at(p + 1, q + 1), at(p, q + 1));
            }
    }
    return true;
}

// An upright, evenly coloured quad showing a whole-pixel part of its picture, as an SDL copy.
bool SdlRenderer::asRect(const SDL_Vertex& tl, const SDL_Vertex& bl, const SDL_Vertex& tr,
                         const SDL_Vertex& br, SDL_Texture* t, RectCopy& out) const {
    auto sameColor = [](SDL_Color a, SDL_Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!same(tl.position.x, bl.position.x) || !same(tr.position.x, br.position.x) ||
        !same(tl.position.y, tr.position.y) || !same(bl.position.y, br.position.y))
        return false;
    if (!same(tl.tex_coord.x, bl.tex_coord.x) || !same(tr.tex_coord.x, br.tex_coord.x) ||
        !same(tl.tex_coord.y, tr.tex_coord.y) || !same(bl.tex_coord.y, br.tex_coord.y))
        return false;
    if (!sameColor(tl.color, bl.color) || !sameColor(tl.color, tr.color) || !sameColor(tl.color, br.color))
        return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const float u0 = std::min(tl.tex_coord.x, tr.tex_coord.x) * tw, u1 = std::max(tl.tex_coord.x, tr.tex_coord.x) * tw;
    const float v0 = std::min(tl.tex_coord.y, bl.tex_coord.y) * th, v1 = std::max(tl.tex_coord.y, bl.tex_coord.y) * th;
    auto whole = [&](float v) { return same(v, std::round(v)); };
    if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u0 < -0.5f || v0 < -0.5f ||
        u1 > tw + 0.5f || v1 > th + 0.5f || u1 - u0 < 0.5f || v1 - v0 < 0.5f)
        return false;
    out.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
               static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    const float x0 = std::min(tl.position.x, tr.position.x), x1 = std::max(tl.position.x, tr.position.x);
    const float y0 = std::min(tl.position.y, bl.position.y), y1 = std::max(tl.position.y, bl.position.y);
    out.dst = {x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if ((tr.position.x < tl.position.x) != (tr.tex_coord.x < tl.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((bl.position.y < tl.position.y) != (bl.tex_coord.y < tl.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
    out.flip = static_cast<SDL_RendererFlip>(flip);
    out.color = tl.color;
    return true;
}

void SdlRenderer::triangles(SDL_Texture* t, const int* indices, int count) {
    if (count <= 0) return;
    if (software_ && t && splitLarge(indices, count)) {
        if (pieces_.empty()) return;
        SDL_RenderGeometry(renderer_, t, pieces_.data(), static_cast<int>(pieces_.size()), nullptr, 0);
    } else
        SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()), indices, count);
    ++drawCalls_;
}

// An upright rectangle on screen showing its picture turned a quarter (or three): SDL 2.26's
// software renderer takes such a pair of triangles for a copy and draws it mirrored instead.
bool SdlRenderer::quarterTurned(const SDL_Vertex& tl, const SDL_Vertex& bl, const SDL_Vertex& tr,
                                const SDL_Vertex& br) const {
    return same(tl.position.x, tr.position.x) && same(bl.position.x, br.position.x) &&
           same(tl.position.y, bl.position.y) && same(tr.position.y, br.position.y) &&
           !same(tl.position.y, tr.position.y);
}

// A quad as four triangles around its centre, which no renderer takes for a rectangle; corners
// in order around it.
void SdlRenderer::fan(SDL_Texture* t, int a, int b, int c, int d) {
    const int corners[4] = {a, b, c, d};
    SDL_Vertex centre{};
    float r = 0, g = 0, bl = 0, al = 0;
    for (int k : corners) {
        const SDL_Vertex& v = vertices_[static_cast<std::size_t>(k)];
        centre.position.x += v.position.x / 4, centre.position.y += v.position.y / 4;
        centre.tex_coord.x += v.tex_coord.x / 4, centre.tex_coord.y += v.tex_coord.y / 4;
        r += v.color.r / 4.0f, g += v.color.g / 4.0f, bl += v.color.b / 4.0f, al += v.color.a / 4.0f;
    }
    centre.color = {static_cast<Uint8>(std::lround(r)), static_cast<Uint8>(std::lround(g)),
                    static_cast<Uint8>(std::lround(bl)), static_cast<Uint8>(std::lround(al))};
    const int mid = static_cast<int>(vertices_.size());
    vertices_.push_back(centre);
    const int tris[12] = {mid, a, b, mid, b, c, mid, c, d, mid, d, a};
    triangles(t, tris, 12);
}

// On the software renderer, rectangles are copied (far cheaper than triangles); whatever lies
// between them goes out as triangles, in drawing order.
void SdlRenderer::softwareBatch(SDL_Texture* t, const int* indices, int count) {
    int runStart = 0;
    for (int i = 0; i + 5 < count; i += 6) {
        const int* q = indices + i;
        RectCopy copy;
        // addQuad's two triangles: tl, bl, tr and tr, bl, br.
        bool quad = q[3] == q[2] && q[4] == q[1];
        if (quad && quarterTurned(vertices_[q[0]], vertices_[q[1]], vertices_[q[2]], vertices_[q[5]])) {
            triangles(t, indices + runStart, i - runStart);
            runStart = i + 6;
            fan(t, q[0], q[1], q[5], q[2]);
            continue;
        }
        if (!quad || !asRect(vertices_[q[0]], vertices_[q[1]], vertices_[q[2]], vertices_[q[5]], t, copy) ||
            copy.dst.w * copy.dst.h > kSoftwareCopyArea)
            continue;
        triangles(t, indices + runStart, i - runStart);
        runStart = i + 6;
        SDL_SetTextureColorMod(t, copy.color.r, copy.color.g, copy.color.b);
        SDL_SetTextureAlphaMod(t, copy.color.a);
        SDL_RenderCopyExF(renderer_, t, &copy.src, &copy.dst, 0.0, nullptr, copy.flip);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        ++drawCalls_;
    }
    triangles(t, indices + runStart, count - runStart);
}

SdlRenderer::~SdlRenderer() { destroyAll(); }

SDL_BlendMode SdlRenderer::blendModeFor(BlendFunc f) {
    f = drawnFactors(f);
    if (f == BlendFunc::alpha()) return SDL_BLENDMODE_BLEND;
    if (f == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    if (f.src == 774 && f.dst == 0) return SDL_BLENDMODE_MOD;
    auto key = std::make_pair(f.src, f.dst);
    auto it = customModes_.find(key);
    if (it != customModes_.end()) return it->second;
    // Anything else (premultiplied 1/771 among them): the same factors as a custom mode where
    // the renderer takes one (GPU renderers), else plain alpha blending (the software renderer).
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_BlendFactor src, dst;
    if (glFactor(f.src, src) && glFactor(f.dst, dst)) {
        SDL_BlendMode m = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        if (supports(renderer_, m)) mode = m;
    }
    customModes_[key] = mode;
    return mode;
}

void SdlRenderer::warmUp() {
    // Drivers build separate shaders for pictures whose sides are powers of two and those whose
    // sides are not, and for upright rectangles (Mesa's has a fast path for them) and other
    // shapes, with colour and without; so each mix is drawn, the way render() draws.
    const Uint8 clear[4 * 3 * 3] = {};
    const SDL_Vertex tri[3] = {{{0, 0}, {255, 255, 255, 128}, {0, 0}},
                               {{8, 0}, {255, 200, 100, 255}, {1, 0}},
                               {{0, 8}, {100, 200, 255, 255}, {0, 1}}};
    auto rect = [](SDL_Color c) {
        return std::array<SDL_Vertex, 4>{SDL_Vertex{{0, 0}, c, {0, 0}}, SDL_Vertex{{0, 8}, c, {0, 1}},
                                         SDL_Vertex{{8, 0}, c, {1, 0}}, SDL_Vertex{{8, 8}, c, {1, 1}}};
    };
    const int quad[6] = {0, 1, 2, 2, 1, 3};
    const SDL_BlendMode mode = blendModeFor(BlendFunc::alpha());
    for (auto [w, h] : {std::pair{2, 2}, {3, 3}, {2, 3}, {3, 2}}) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) continue;
        SDL_UpdateTexture(t, nullptr, clear, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, mode);
        SDL_RenderGeometry(renderer_, t, tri, 3, nullptr, 0);
        for (SDL_Color c : {SDL_Color{255, 255, 255, 255}, SDL_Color{255, 255, 255, 200}, SDL_Color{200, 120, 60, 255}}) {
            const auto v = rect(c);
            SDL_RenderGeometry(renderer_, t, v.data(), 4, quad, 6);
        }
        SDL_RenderFlush(renderer_);
        SDL_DestroyTexture(t);
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, nullptr, tri, 3, nullptr, 0);
    for (SDL_Color c : {SDL_Color{0, 0, 0, 255}, SDL_Color{0, 0, 0, 128}}) {
        const auto v = rect(c);
        SDL_RenderGeometry(renderer_, nullptr, v.data(), 4, quad, 6);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

CopyingRenderer::Copy SdlRenderer::makeCopy(const Texture& tex, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        log("cannot make a texture for %s: %s", tex.file().c_str(), SDL_GetError());
        return kNoCopy;
    }
    // The asset build has already given empty texels their neighbours' colour, so smooth
    // scaling shows no dark rim.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return reinterpret_cast<Copy>(t);
}

void SdlRenderer::fillRows(Copy copy, const Image& img, int from, int to) {
    const SDL_Rect rows = {0, from, img.width, to - from};
    SDL_UpdateTexture(reinterpret_cast<SDL_Texture*>(copy), &rows,
                      img.rgba.data() + static_cast<std::size_t>(from) * img.width * 4, img.width * 4);
}

void SdlRenderer::destroyCopy(Copy copy) { SDL_DestroyTexture(reinterpret_cast<SDL_Texture*>(copy)); }

void SdlRenderer::render(const DrawList& list, Size points) {
    startFrame();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawCalls_ = 0;
    if (points.width <= 0 || points.height <= 0) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    outW_ = static_cast<float>(outW);
    outH_ = static_cast<float>(outH);
    // Points (y up) to the output's pixels (y down), each axis stretched by itself.
    const float sx = outW / points.width, sy = outH / points.height;

    const auto& in = list.vertices();
    vertices_.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& v = in[i];
        SDL_Vertex& o = vertices_[i];
        o.position = {v.x * sx, (points.height - v.y) * sy};
        o.color = {v.r, v.g, v.b, v.a};
        o.tex_coord = {v.u, v.v};
    }
    const auto& indices = list.indices();
    for (const DrawBatch& batch : list.batches()) {
        if (batch.indexCount == 0 || batch.firstIndex + batch.indexCount > indices.size()) continue;
        SDL_BlendMode mode = blendModeFor(batch.blend);
        SDL_Texture* t = nullptr;
        if (batch.texture) {
            t = reinterpret_cast<SDL_Texture*>(copyFor(batch.texture));
            if (!t) continue;
            if (drawnUnblended(list, batch)) mode = SDL_BLENDMODE_NONE;
            SDL_SetTextureBlendMode(t, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        const int* first = indices.data() + batch.firstIndex;
        const int count = static_cast<int>(batch.indexCount);
        if (software_ && t)
            softwareBatch(t, first, count);
        else
            triangles(t, first, count);
    }
}

}  // namespace frost
