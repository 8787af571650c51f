// libFuzzer target: the particle file reader must take any bytes without crashing or UB, and what
// it accepts must be safe to run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frost/particles.h"
#include "plist_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    frost::ParticleConfig c;
    std::string error;
    if (frost::parseParticlePlist(xml, c, &error)) {
        // Accepted values are bounded, whatever the input said.
        if (c.maxParticles < 0 || c.maxParticles > frost::kMaxParticlesPerSystem) std::abort();
        if (!(c.life >= 0) || !std::isfinite(c.lifeVar) || !std::isfinite(c.speed)) std::abort();
        if (c.duration < 0 && c.duration != -1) std::abort();
        if (c.emitterType != 0 && c.emitterType != 1) std::abort();
    } else if (error.empty()) {
        std::abort();  // a failure always says why
    }
    return 0;
}
