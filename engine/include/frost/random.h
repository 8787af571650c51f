#pragma once
// The game's 32-bit random source. Seeded from the clock unless seedRandom is called.
#include <cstdint>

namespace frost {

uint32_t random32();
void seedRandom(uint32_t seed);
// Uniform float in [-1, 1] and [0, 1) drawn from the same source.
float randomMinus1To1();
float random0To1();

}  // namespace frost
