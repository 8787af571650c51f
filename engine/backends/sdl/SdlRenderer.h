#pragma once
// Draws the engine's draw list through an SDL_Renderer: the GPU renderer of a window or the
// software renderer of a surface (screenshots), by the same code.
#include <SDL.h>

#include <map>
#include <utility>
#include <vector>

#include "frost/copies.h"
#include "frost/texture.h"

namespace frost {

class Texture;

class SdlRenderer : public CopyingRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);  // not owned
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to black and draws the list, stretched from `points` to the output's pixels.
    void render(const DrawList& list, Size points) override;
    // SDL's software renderer clears each texture it makes; on the GPU renderer the frame's time
    // budget measures what making one costs.
    bool makingCostsItsArea() const override { return software_; }

    // Draws each kind of quad the game draws (pictures of every mix of power-of-two and other
    // sides, and plain colours) once and clears them away, so a GL driver that builds its
    // shaders on first use (Mesa's software one does, up to 80 ms a frame the first time) has
    // done so before the first frame that must show on time.
    void warmUp();

    // The SDL blend mode a pair of GL blend factors becomes on this renderer.
    SDL_BlendMode blendModeFor(BlendFunc f);

protected:
    Copy makeCopy(const Texture& tex, int width, int height) override;
    void fillRows(Copy copy, const Image& img, int from, int to) override;
    void destroyCopy(Copy copy) override;

private:
    struct RectCopy {
        SDL_Rect src;
        SDL_FRect dst;
        SDL_RendererFlip flip;
        SDL_Color color;
    };
    void triangles(SDL_Texture* t, const int* indices, int count);
    void softwareBatch(SDL_Texture* t, const int* indices, int count);
    bool asRect(const SDL_Vertex& tl, const SDL_Vertex& bl, const SDL_Vertex& tr, const SDL_Vertex& br,
                SDL_Texture* t, RectCopy& out) const;
    bool splitLarge(const int* indices, int count);
    bool quarterTurned(const SDL_Vertex& tl, const SDL_Vertex& bl, const SDL_Vertex& tr, const SDL_Vertex& br) const;
    void fan(SDL_Texture* t, int a, int b, int c, int d);
    bool missesOutput(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const;

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_Vertex> pieces_;
    bool software_ = false;
    float outW_ = 0, outH_ = 0;  // output size in pixels of the frame being drawn
    std::map<std::pair<int, int>, SDL_BlendMode> customModes_;  // by GL factors
};

}  // namespace frost
