// The first play of an effect at a pitch other than 1: the resampling it costs the game thread,
// once per file and pitch. The game's own sounds from the build tree: the half-second rub the
// gift shop plays at 0.3, and the wipe the service centre plays at 5 (4 at most). On SDL's dummy
// sound driver; the time column is that first play alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "frost/log.h"
#include "sdl/SdlAudio.h"

namespace {

void BM_FirstPlayAtPitch(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frost::setLogSink([](const std::string&) {});
    const std::string sound = std::string(BENCH_ASSET_DIR) + (state.range(0) < 10 ? "/dust_clean.mp3" : "/toolwipe.mp3");
    const float pitch = static_cast<float>(state.range(0)) / 10.0f;
    for (auto _ : state) {
        state.PauseTiming();
        frost::SdlAudio audio;
        if (!audio.open()) {
            state.SkipWithError("no dummy sound driver");
            break;
        }
        if (audio.playEffect(sound, false, 1.0f, 0, 0) < 0) {  // the file itself, loaded once
            state.SkipWithError("cannot play the sound (build the assets first)");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(audio.playEffect(sound, false, pitch, 0, 0));
        state.PauseTiming();
        audio.close();
        state.ResumeTiming();
    }
    frost::setLogSink(nullptr);
}
// A fixed count: opening the device for each round costs far more than what is timed.
BENCHMARK(BM_FirstPlayAtPitch)->Arg(3)->Arg(40)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
