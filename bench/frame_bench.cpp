// Cost of the engine's own frame work, without drawing pixels: timers, actions, particles and
// building the draw list (Director::mainLoop with no renderer).
//
// BM_BusyFrame: 300 sprites, each with a running action, and 5 endless particle systems kept full
// at 200 particles. The time column is one frame.
//
// BM_FinishedSystemsPileUp: ten minutes of game time (36000 frames) of a scene that adds a short
// particle burst every 3 s and never removes it, as the activity scenes do. Counters: ns per frame
// (timers, actions, particles, draw list) and ns of particle updates per frame, over the first and
// the last minute, and how many systems were still on the update list at the end. Flat particle
// cost early vs late means finished systems cost nothing to update; what the frame gains late is
// the walk over 200 more (empty) nodes when the draw list is built.
#include <benchmark/benchmark.h>

#include <chrono>

#include "frost/frost.h"

namespace {

using namespace frost;

constexpr float kFrame = 1.0f / 60.0f;

Texture* benchTexture() {
    Image img;
    img.width = img.height = 32;
    img.rgba.assign(32 * 32 * 4, 220);
    return TextureCache::instance().addImage("bench_sprite", img);
}

ParticleConfig burstConfig(int particles, float duration) {
    ParticleConfig c;
    c.maxParticles = particles;
    c.duration = duration;
    c.life = 1.0f;
    c.lifeVar = 0.3f;
    c.angleVar = 180;
    c.speed = 120;
    c.speedVar = 40;
    c.gravity = {0, -100};
    c.startSize = 20;
    c.startSizeVar = 8;
    c.endSize = 4;
    c.startColor = {1, 0.8f, 0.3f, 1};
    c.endColor = {1, 0.3f, 0.1f, 0};
    c.blend = BlendFunc::additive();
    return c;
}

// A fresh director running one scene with one layer; quiet log.
Layer* freshScene() {
    setLogSink([](const std::string&) {});
    Director& d = Director::instance();
    d.reset();
    d.setRenderer(nullptr);
    d.setVisibleRect({0, 0}, {1024, 768});
    seedRandom(1);
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    d.runWithScene(scene);
    return layer;
}

void BM_BusyFrame(benchmark::State& state) {
    Layer* layer = freshScene();
    Texture* tex = benchTexture();
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768));
        if (i % 3 == 0)
            s->runAction(repeatForever(rotateBy(1.0f, 90)));
        else if (i % 3 == 1)
            s->runAction(repeatForever(sequence(scaleTo(0.5f, 1.1f), scaleTo(0.5f, 1.0f))));
        else
            s->runAction(repeatForever(sequence(moveBy(1.0f, {20, 0}), moveBy(1.0f, {-20, 0}))));
        layer->addChild(s);
    }
    for (int i = 0; i < 5; ++i) {
        ParticleSystem* p = ParticleSystem::createWithConfig(burstConfig(200, -1));
        p->setPosition(200.0f * static_cast<float>(i + 1), 400);
        layer->addChild(p);
    }
    Director& d = Director::instance();
    for (int i = 0; i < 180; ++i) d.mainLoop(kFrame);  // fill the systems up
    for (auto _ : state) {
        d.mainLoop(kFrame);
        benchmark::DoNotOptimize(d.lastDrawList().quadCount());
    }
    state.counters["quads"] = static_cast<double>(d.lastDrawList().quadCount());
    state.counters["particle_systems"] = static_cast<double>(ParticleSystem::liveSystemCount());
    d.reset();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_FinishedSystemsPileUp(benchmark::State& state) {
    constexpr int kFrames = 10 * 60 * 60;
    constexpr int kEvery = 3 * 60;
    constexpr int kMinute = 60 * 60;
    using Clock = std::chrono::steady_clock;
    auto nsPerFrame = [](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count() / kMinute; };
    Clock::duration frameEarly{}, frameLate{}, particlesEarly{}, particlesLate{};
    std::size_t liveAtEnd = 0, made = 0;
    for (auto _ : state) {
        Layer* layer = freshScene();
        Director& d = Director::instance();
        DrawList list;
        made = 0;
        for (int f = 0; f < kFrames; ++f) {
            auto t0 = Clock::now();
            if (f % kEvery == 0) {
                ParticleSystem* p = ParticleSystem::createWithConfig(burstConfig(150, 0.4f));
                p->setPosition(static_cast<float>(100 + (made * 97) % 800), 500);
                layer->addChild(p, 100);
                ++made;
            }
            // The frame's steps one by one, to see the particles' share.
            d.scheduler().setFrame(static_cast<unsigned long long>(f) + 1);
            d.actionManager().setFrame(static_cast<unsigned long long>(f) + 1);
            d.scheduler().update(kFrame);
            d.actionManager().update(kFrame);
            auto t1 = Clock::now();
            ParticleSystem::updateAll(kFrame);
            auto t2 = Clock::now();
            d.buildDrawList(list);
            AutoreleasePool::instance().drain();
            auto t3 = Clock::now();
            if (f < kMinute) {
                frameEarly += t3 - t0;
                particlesEarly += t2 - t1;
            } else if (f >= kFrames - kMinute) {
                frameLate += t3 - t0;
                particlesLate += t2 - t1;
            }
        }
        liveAtEnd = ParticleSystem::liveSystemCount();
        d.reset();
    }
    state.counters["frame_ns_first_minute"] = nsPerFrame(frameEarly);
    state.counters["frame_ns_last_minute"] = nsPerFrame(frameLate);
    state.counters["particles_ns_first_minute"] = nsPerFrame(particlesEarly);
    state.counters["particles_ns_last_minute"] = nsPerFrame(particlesLate);
    state.counters["systems_made"] = static_cast<double>(made);
    state.counters["systems_updated_at_end"] = static_cast<double>(liveAtEnd);
}
BENCHMARK(BM_FinishedSystemsPileUp)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
