/*
 * Produces the engine's random numbers from two separate generators, one for general use and one
 * for effects, so drawing effect numbers does not move the general sequence. Each is seeded from
 * the clocks at its first use unless seedRandom() has seeded it before; the same seed then repeats
 * both sequences.
 */
#include "frost/random.h"

#include <chrono>

namespace frost {

namespace {
// PCG32 (XSH RR): small, fast and the same on every platform.
struct Pcg32 {
    uint64_t state = 0, inc = 1;
    bool seeded = false;

    void seed(uint64_t s, uint64_t stream = 0xda3e39cb94b95bdbull) {
        state = 0;
        // The increment must be odd for the generator to run through all its states.
        inc = (stream << 1u) | 1u;
        next();
        state += s;
        next();
        seeded = true;
    }
    uint32_t next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ull + inc;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        // With rot 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

// A stream of its own for the effects, from the same seed.
constexpr uint64_t kEffectStream = 0x5bd1e9955bd1e995ull;

uint64_t clockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

Pcg32& generator() {
    static Pcg32 g;
    if (!g.seeded) g.seed(clockSeed());
    return g;
}

Pcg32& effectGenerator() {
    static Pcg32 g;
    if (!g.seeded) g.seed(clockSeed(), kEffectStream);
    return g;
}
}  // namespace

uint32_t random32() { return generator().next(); }

void seedRandom(uint32_t seed) {
    generator().seed(seed);
    effectGenerator().seed(seed, kEffectStream);
}

float effectRandomMinus1To1() {
    return static_cast<float>(effectGenerator().next() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
float random0To1() { return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f); }

float randomMinus1To1() { return random0To1() * 2.0f - 1.0f; }

}  // namespace frost
