#pragma once
// The game's 32-bit random source. Seeded from the clock unless seedRandom is called.
#include <cstdint>

namespace frost {

uint32_t random32();
// Seeds the game's source and the effects' source below.
void seedRandom(uint32_t seed);
// Uniform float in [-1, 1] and [0, 1) drawn from the same source.
float randomMinus1To1();
float random0To1();

// The effects' own source (the spread of particles): how much an effect draws, or whether it
// runs at all, never changes the game's own choices for a seed.
float effectRandomMinus1To1();

}  // namespace frost
