// The first play of an effect at a pitch other than 1: the resampling it costs the game thread,
// once per file and pitch (the game plays a half-second rub at 0.3 and a bell and a wipe at 4).
// On SDL's dummy sound driver; the time column is that first play alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frost/log.h"
#include "sdl/SdlAudio.h"

namespace {

// Half a second of a mono 16-bit tone at 22 050 Hz, the shape of the game's short effects.
std::string writeTone() {
    const std::string path = "/tmp/frost-audio-bench.wav";
    const int rate = 22050;
    const uint32_t samples = rate / 2;
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.07));
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
        auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
        std::fwrite("RIFF", 1, 4, f);
        u32(36 + samples * 2);
        std::fwrite("WAVEfmt ", 1, 8, f);
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        std::fwrite("data", 1, 4, f);
        u32(samples * 2);
        std::fwrite(pcm.data(), 2, samples, f);
        std::fclose(f);
    }
    return path;
}

void BM_FirstPlayAtPitch(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frost::setLogSink([](const std::string&) {});
    const std::string tone = writeTone();
    const float pitch = static_cast<float>(state.range(0)) / 10.0f;
    for (auto _ : state) {
        state.PauseTiming();
        frost::SdlAudio audio;
        if (!audio.open()) {
            state.SkipWithError("no dummy sound driver");
            break;
        }
        audio.playEffect(tone, false, 1.0f, 0, 0);  // the file itself, already loaded
        state.ResumeTiming();
        benchmark::DoNotOptimize(audio.playEffect(tone, false, pitch, 0, 0));
        state.PauseTiming();
        audio.close();
        state.ResumeTiming();
    }
    frost::setLogSink(nullptr);
}
// A fixed count: opening the device for each round costs far more than what is timed.
BENCHMARK(BM_FirstPlayAtPitch)->Arg(3)->Arg(20)->Arg(40)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
