// Drawing cost of a busy frame: 300 sprites over 4 pictures, batched (consecutive sprites of one
// picture in one draw call) against one draw call a sprite, on SDL's software renderer.
// Counters: draw_calls and quads per frame; the time column is the CPU time of one frame
// (building the draw list and drawing it).
#include <benchmark/benchmark.h>

#include "frost/frost.h"
#include "sdl/SoftwareCanvas.h"

namespace {

using namespace frost;

constexpr int kW = 1024, kH = 768, kSprites = 300, kPictures = 4;

struct Frame {
    Scene* scene = nullptr;
    SoftwareCanvas canvas;

    // interleaved: sprite i shows picture i % 4 (nothing to batch); otherwise 75 in a row each.
    // The canvas is the game's size divided by `shrink` (a small canvas leaves mostly the cost
    // of the calls themselves).
    Frame(bool interleaved, int shrink) {
        Director::instance().reset();
        Director::instance().setVisibleRect({0, 0}, {kW, kH});
        scene = Scene::create();
        scene->retain();
        Texture* pictures[kPictures];
        for (int t = 0; t < kPictures; ++t) {
            Image img;
            img.width = img.height = 48;
            img.rgba.assign(48 * 48 * 4, 0);
            for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
                img.rgba[i] = static_cast<uint8_t>(60 * t + 40);
                img.rgba[i + 1] = static_cast<uint8_t>(200 - 40 * t);
                img.rgba[i + 2] = 160;
                img.rgba[i + 3] = (i / 4) % 7 == 0 ? 128 : 255;
            }
            pictures[t] = TextureCache::instance().addImage("bench_" + std::to_string(t), img);
        }
        for (int i = 0; i < kSprites; ++i) {
            int t = interleaved ? i % kPictures : i / (kSprites / kPictures);
            Sprite* s = Sprite::createWithTexture(pictures[t]);
            s->setPosition(static_cast<float>((i * 37) % kW), static_cast<float>((i * 53) % kH));
            // Turned a little, so the software renderer draws every sprite as triangles.
            s->setRotation(static_cast<float>(5 + i % 80));
            scene->addChild(s);
        }
        canvas.open(kW / shrink, kH / shrink);
        AutoreleasePool::instance().drain();
    }
    ~Frame() {
        scene->release();
        Director::instance().reset();
    }

    void draw(benchmark::State& state, bool batching) {
        DrawList list;
        for (auto _ : state) {
            list.clear();
            list.setBatching(batching);
            scene->visit(list, Affine{}, 255);
            canvas.render(list, {kW, kH});
            benchmark::DoNotOptimize(list.batches().data());
        }
        state.counters["draw_calls"] = canvas.renderer()->lastDrawCalls();
        state.counters["quads"] = static_cast<double>(list.quadCount());
    }
};

// Arguments: batching (1 or 0), canvas shrink factor.
void BM_Sprites300(benchmark::State& state) {
    Frame f(false, static_cast<int>(state.range(1)));
    f.draw(state, state.range(0) != 0);
}
void BM_Sprites300_Interleaved(benchmark::State& state) {
    Frame f(true, static_cast<int>(state.range(1)));
    f.draw(state, state.range(0) != 0);
}

BENCHMARK(BM_Sprites300)
    ->ArgNames({"batched", "shrink"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 8})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites300_Interleaved)->ArgNames({"batched", "shrink"})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
