// Reading particle property lists: text full of stray '&' (no ';' after them) must cost time in
// proportion to its length, not its square.
#include <benchmark/benchmark.h>

#include <string>

#include "frost/particles.h"

namespace {

void BM_PlistStrayAmpersands(benchmark::State& state) {
    const std::string text = "<plist><dict><key>textureFileName</key><string>" +
                             std::string(static_cast<std::size_t>(state.range(0)), '&') +
                             "</string><key>maxParticles</key><real>10</real></dict></plist>";
    for (auto _ : state) {
        frost::ParticleConfig config;
        std::string why;
        benchmark::DoNotOptimize(frost::parseParticlePlist(text, config, &why));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlistStrayAmpersands)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
