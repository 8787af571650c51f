/*
 * Mixes a list of effect voices and one separate music voice into a stereo buffer whenever
 * render() is called. The play calls get their samples from load(), and the setters only change
 * state that the next render() reads. Positions advance in render() alone, so playback stands
 * still between calls. Nothing here locks, so calls must not overlap across threads.
 */
#include "headless/HeadlessMixer.h"

#include <algorithm>
#include <cmath>

#include "frost/log.h"

namespace frost {

HeadlessMixer::HeadlessMixer(Decoder decode) : decode_(std::move(decode)) {}

std::shared_ptr<const HeadlessMixer::Pcm> HeadlessMixer::load(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    auto pcm = std::make_shared<Pcm>();
    std::shared_ptr<const Pcm> result;
    // At least one whole frame is required: mixVoice() wraps a looping position by the length,
    // which must not be zero.
    if (decode_ && decode_(path, *pcm) && (pcm->channels == 1 || pcm->channels == 2) &&
        pcm->samples.size() >= static_cast<std::size_t>(pcm->channels))
        result = pcm;
    else
        log("cannot decode %s", path.c_str());
    // Failures are cached as null too, so a bad file is decoded and logged once.
    cache_[path] = result;
    return result;
}

void HeadlessMixer::playMusic(const std::string& path, bool loop) {
    // The old music goes first, so a file that fails to load leaves silence.
    music_ = Voice{};
    musicOn_ = false;
    if (auto pcm = load(path)) {
        music_.pcm = pcm;
        music_.loop = loop;
        musicOn_ = true;
    }
}

void HeadlessMixer::stopMusic(bool) { musicOn_ = false; }

void HeadlessMixer::setMusicVolume(float v) { musicVolume_ = std::clamp(v, 0.0f, 1.0f); }

int HeadlessMixer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    auto pcm = load(path);
    if (!pcm) return -1;
    Voice v;
    v.id = nextId_++;
    v.pcm = pcm;
    v.loop = loop;
    // NaN fails the comparison and plays at normal speed, as do zero and negative pitches.
    v.step = pitch > 0 && std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    // The desktop's pan law: centre is full on both sides, panning turns the other side down.
    v.left = gain * std::min(1.0f, 1.0f - pan);
    // Gain 0.8 with pan 0.5 gives left 0.4 and right 0.8.
    v.right = gain * std::min(1.0f, 1.0f + pan);
    voices_.push_back(v);
    return v.id;
}

void HeadlessMixer::stopEffect(int id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void HeadlessMixer::stopAllEffects() { voices_.clear(); }

void HeadlessMixer::setMuted(bool muted) { muted_ = muted; }

void HeadlessMixer::setEffectGain(int id, float gain) {
    for (Voice& v : voices_) {
        if (v.id != id) continue;
        // Keep the pan: scale both sides by the new gain over the old.
        const float old = std::max(v.left, v.right);
        const float g = std::clamp(gain, 0.0f, 1.0f);
        // The louder side holds the old gain: 0.4 and 0.8 at a new gain of 0.4 become 0.2 and 0.4.
        if (old > 0) {
            v.left *= g / old;
            v.right *= g / old;
        } else {
            // With both sides at zero there is no ratio to keep, so the voice comes back centred.
            v.left = v.right = g;
        }
    }
}

bool HeadlessMixer::isEffectPlaying(int id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

bool HeadlessMixer::mixVoice(Voice& v, float* out, std::size_t frames) {
    const Pcm& p = *v.pcm;
    const std::size_t len = p.samples.size() / static_cast<std::size_t>(p.channels);
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.pos >= double(len)) {
            if (!v.loop) return false;
            // The overshoot is kept so that loops do not drift: position 101.5 in 100 frames
            // becomes 1.5.
            v.pos = std::fmod(v.pos, double(len));
        }
        const auto a = static_cast<std::size_t>(v.pos);
        // The last frame blends into the first when looping, otherwise into itself, which keeps
        // the read in range.
        const std::size_t b = a + 1 < len ? a + 1 : (v.loop ? 0 : a);
        const auto t = static_cast<float>(v.pos - double(a));
        float l, r;
        if (p.channels == 1) {
            l = r = p.samples[a] + (p.samples[b] - p.samples[a]) * t;
        } else {
            l = p.samples[2 * a] + (p.samples[2 * b] - p.samples[2 * a]) * t;
            r = p.samples[2 * a + 1] + (p.samples[2 * b + 1] - p.samples[2 * a + 1]) * t;
        }
        out[2 * i] += l * v.left;
        out[2 * i + 1] += r * v.right;
        v.pos += v.step;
    }
    return true;
}

std::vector<float> HeadlessMixer::render(std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    // The index stays put after an erase, as the next voice has moved into that slot.
    for (std::size_t i = 0; i < voices_.size();) {
        if (mixVoice(voices_[i], out.data(), frames))
            ++i;
        else
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (musicOn_) {
        music_.left = music_.right = musicVolume_;
        musicOn_ = mixVoice(music_, out.data(), frames);
    }
    // Muting blanks the finished mix, so voices still advance and end meanwhile.
    if (muted_) std::fill(out.begin(), out.end(), 0.0f);
    if (limiting_) limiter_.process(out.data(), frames);
    return out;
}

}  // namespace frost
