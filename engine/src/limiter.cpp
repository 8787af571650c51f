#include "frost/limiter.h"

#include <algorithm>
#include <cmath>

namespace frost {

Limiter::Limiter(int channels, int rate, float ceiling, int lookahead, float release)
    : channels_(std::max(1, channels)),
      lookahead_(std::max(1, lookahead)),
      ceiling_(std::clamp(ceiling, 0.01f, 1.0f)) {
    const double frames = std::max(1.0, double(release) * std::max(1, rate));
    releaseCoef_ = 1.0 - std::exp(-1.0 / frames);
    reset();
}

void Limiter::reset() {
    const auto l = static_cast<std::size_t>(lookahead_);
    delay_.assign(l * static_cast<std::size_t>(channels_), 0.0f);
    need_.assign(l, 1.0f);
    minQueue_.assign(l, 0);
    qHead_ = qSize_ = 0;
    minima_.assign(l, 1.0f);
    minSum_ = double(lookahead_);
    frame_ = 0;
    gain_ = 1.0;
    lowest_ = 1.0f;
    scratch_.assign(static_cast<std::size_t>(channels_), 0.0f);
}

// One frame in, the frame from lookahead - 1 frames ago out (in place). Each frame needs the gain
// that brings its own peak to the ceiling; the gain applied is the mean, over the last lookahead
// frames, of the lowest need in a lookahead-long window: every window in that mean holds the frame
// going out, so the gain is never above what that frame needs, and it falls in a straight glide.
float Limiter::step(float* frame) {
    const auto l = static_cast<unsigned long long>(lookahead_);
    const unsigned long long n = frame_++;
    const std::size_t slot = static_cast<std::size_t>(n % l);

    float peak = 0.0f;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // NaN or infinite input: silence that frame rather than pass it on.
    if (!std::isfinite(peak)) {
        std::fill(frame, frame + channels_, 0.0f);
        peak = 0.0f;
    }
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    need_[slot] = need;

    while (qSize_ > 0) {
        const std::size_t back = (qHead_ + qSize_ - 1) % static_cast<std::size_t>(l);
        if (need_[static_cast<std::size_t>(minQueue_[back] % l)] < need) break;
        --qSize_;
    }
    minQueue_[(qHead_ + qSize_) % static_cast<std::size_t>(l)] = n;
    ++qSize_;
    while (minQueue_[qHead_] + l <= n) {
        qHead_ = (qHead_ + 1) % static_cast<std::size_t>(l);
        --qSize_;
    }
    const float windowMin = need_[static_cast<std::size_t>(minQueue_[qHead_] % l)];
    minSum_ += double(windowMin) - minima_[slot];
    minima_[slot] = windowMin;
    const double glide = minSum_ / double(l);
    gain_ = std::min(glide, gain_ + (1.0 - gain_) * releaseCoef_);
    lowest_ = std::min(lowest_, float(gain_));

    float* delayed = &delay_[slot * static_cast<std::size_t>(channels_)];
    std::copy(frame, frame + channels_, delayed);
    const float* out = &delay_[static_cast<std::size_t>((n + 1) % l) * static_cast<std::size_t>(channels_)];
    const auto g = float(gain_);
    for (int c = 0; c < channels_; ++c) frame[c] = std::clamp(out[c] * g, -ceiling_, ceiling_);
    return float(gain_);
}

void Limiter::process(float* frames, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) step(frames + i * static_cast<std::size_t>(channels_));
}

void Limiter::process(short* frames, std::size_t count) {
    std::vector<float>& f = scratch_;
    for (std::size_t i = 0; i < count; ++i) {
        short* s = frames + i * static_cast<std::size_t>(channels_);
        for (int c = 0; c < channels_; ++c) f[static_cast<std::size_t>(c)] = s[c] / 32768.0f;
        step(f.data());
        for (int c = 0; c < channels_; ++c)
            s[c] = static_cast<short>(std::clamp(std::lround(f[static_cast<std::size_t>(c)] * 32768.0f), -32768L, 32767L));
    }
}

}  // namespace frost
