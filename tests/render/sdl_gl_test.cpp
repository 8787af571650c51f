// SdlRenderer on SDL's own GL renderer, the one the desktop window uses, in a hidden window on a
// virtual X display (Mesa). Skips, saying why, where no such renderer can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "frost/frost.h"
#include "render_support.h"
#include "sdl/SdlRenderer.h"

namespace {

using namespace frost;

// Window, asset setup, render size and read-back buffer share this size; a mismatch would spoil
// the pitch of kW * 4 = 1024 bytes per row.
constexpr int kW = 256, kH = 192;

class SdlGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp, yet TearDown still runs, hence its null checks.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        window_ = SDL_CreateWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        // The order of the tests matters: the name is read only once the query has succeeded. An
        // accelerated renderer may use another backend, so the name decides.
        if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || std::string(info.name) != "opengl")
            GTEST_SKIP() << "no SDL GL renderer here: " << (sdl_ ? info.name : SDL_GetError());
        dir_ = render_support::openAssetDir(kW, kH);
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        if (scene_) scene_->release();
        render_support::closeAssetDir(dir_);
        // Torn down in reverse order of creation: renderer, window, then the video subsystem.
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Image draw() {
        DrawList list;
        scene_->visit(list, Affine{}, 255);
        SdlRenderer renderer(sdl_);
        renderer.render(list, {kW, kH});
        Image img;
        img.width = kW;
        img.height = kH;
        img.rgba.assign(static_cast<std::size_t>(kW) * kH * 4, 0);
        // A null rectangle reads the whole target. RGBA32 means the bytes R, G, B, A in that order
        // on either endianness.
        EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), kW * 4), 0) << SDL_GetError();
        return img;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::string dir_;
    Scene* scene_ = nullptr;
};

TEST_F(SdlGlTest, OpaquePicturesLookTheSameDrawnUnblended) {
    scene_ = Scene::create();
    // No Director runs this scene, so the test holds its own reference, which TearDown releases.
    scene_->retain();
    render_support::buildOpaqueScene(scene_, dir_);
    render_support::expectOpaqueSceneDrawn(draw());
}

}  // namespace
