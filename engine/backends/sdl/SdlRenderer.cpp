#include "sdl/SdlRenderer.h"

#include "frost/log.h"
#include "frost/texture.h"

namespace frost {

namespace {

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

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
}

SDL_BlendMode SdlRenderer::blendModeFor(BlendFunc f) {
    if (f.src == 770 && f.dst == 771) return SDL_BLENDMODE_BLEND;
    if ((f.src == 770 || f.src == 1) && f.dst == 1) return SDL_BLENDMODE_ADD;
    if ((f.src == 774 && f.dst == 0) || (f.src == 0 && f.dst == 768)) return SDL_BLENDMODE_MOD;
    if (f.src == 1 && f.dst == 771) {
        if (!premultipliedChecked_) {
            premultipliedChecked_ = true;
            SDL_BlendMode m = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            if (supports(renderer_, m)) premultiplied_ = m;
        }
        return premultiplied_;
    }
    // Anything else: the same factors as a custom mode where the renderer takes it.
    SDL_BlendFactor src, dst;
    if (glFactor(f.src, src) && glFactor(f.dst, dst)) {
        SDL_BlendMode m = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst,
                                                     SDL_BLENDOPERATION_ADD);
        if (supports(renderer_, m)) return m;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Texture* SdlRenderer::textureFor(const Texture* tex) {
    auto it = textures_.find(tex->id());
    if (it != textures_.end()) return it->second;
    const Image& img = tex->pixels();
    SDL_Texture* t = nullptr;
    if (img.width > 0 && img.height > 0 &&
        img.rgba.size() >= static_cast<std::size_t>(img.width) * img.height * 4) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                              img.height);
        if (t) {
            SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        } else {
            log("cannot make a texture for %s: %s", tex->file().c_str(), SDL_GetError());
        }
    }
    // A failed upload is remembered too, so it is not retried (and logged) every frame.
    textures_[tex->id()] = t;
    return t;
}

void SdlRenderer::textureReleased(const Texture* tex) {
    auto it = textures_.find(tex->id());
    if (it == textures_.end()) return;
    if (it->second) SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderer::render(const DrawList& list, Size points) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    draw(list, points);
}

void SdlRenderer::draw(const DrawList& list, Size points) {
    drawCalls_ = 0;
    if (points.width <= 0 || points.height <= 0) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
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
            t = textureFor(batch.texture);
            if (!t) continue;
            SDL_SetTextureBlendMode(t, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices.data() + batch.firstIndex, static_cast<int>(batch.indexCount));
        ++drawCalls_;
    }
}

}  // namespace frost
