#pragma once
// Shared by the property-list reader and the particle system.
#include "frost/particles.h"

namespace frost {

// More would only exhaust memory; no effect in the game comes near it.
constexpr int kMaxParticlesPerSystem = 10000;

// Makes any config safe to run: finite numbers of sane size, known blend factors, a particle count
// and a life that cannot exhaust memory or time.
void clampParticleConfig(ParticleConfig& c);

}  // namespace frost
