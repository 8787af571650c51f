#pragma once
// A look-ahead peak limiter for the final mix: whatever is summed, no sample leaves louder than the
// ceiling. It sees each peak a moment before it plays (the output is `lookahead` frames late), so
// the gain glides down over that moment instead of jumping, and comes back up slowly (release)
// so a run of loud peaks is not heard as pumping. A mix whose peaks stay under the ceiling passes
// through untouched.
#include <cstddef>
#include <vector>

namespace frost {

class Limiter {
public:
    // ceiling: linear, 0..1; lookahead in frames (at least 1); release: seconds to come back most
    // of the way (63 %) to full gain.
    Limiter(int channels, int rate, float ceiling = kDefaultCeiling, int lookahead = kDefaultLookahead,
            float release = 0.25f);

    // Limits interleaved float frames in place (the output is `lookahead() - 1` frames behind).
    void process(float* frames, std::size_t count);
    // The same for 16-bit frames, full scale 32768.
    void process(short* frames, std::size_t count);
    void reset();

    int channels() const { return channels_; }
    int lookahead() const { return lookahead_; }
    float ceiling() const { return ceiling_; }
    // The lowest gain applied since the last reset (1: never limited).
    float lowestGain() const { return lowest_; }

    static constexpr float kDefaultCeiling = 0.891f;  // -1 dBFS
    static constexpr int kDefaultLookahead = 64;      // 1.5 ms at 44.1 kHz

private:
    float step(float* frame);

    int channels_, lookahead_;
    float ceiling_;
    double releaseCoef_;
    // Delay line of frames, and the gains each frame needs on its own (ring buffers, lookahead long).
    std::vector<float> delay_;
    std::vector<float> need_;
    // Monotonic queue over need_ (indices into a running frame count): its front is the window's minimum.
    std::vector<unsigned long long> minQueue_;
    std::size_t qHead_ = 0, qSize_ = 0;
    // The last `lookahead` window minima and their running sum (the gain's glide down).
    std::vector<float> minima_;
    double minSum_ = 0;
    unsigned long long frame_ = 0;
    double gain_ = 1.0;
    float lowest_ = 1.0f;
    std::vector<float> scratch_;  // one 16-bit frame as floats
};

}  // namespace frost
