#pragma once
// An audio backend that mixes in software on the caller's clock: render() makes the next frames
// of whatever is playing, through the same limiter as the desktop's output. For tests and tools
// that must hear the mix with no sound device. Sounds come from the decoder it is given.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frost/audio.h"
#include "frost/limiter.h"

namespace frost {

class HeadlessMixer : public AudioBackend {
public:
    static constexpr int kRate = 44100;  // the mix is stereo at this rate

    // Decoded sound at kRate: mono or stereo interleaved samples, full scale 1.
    struct Pcm {
        int channels = 1;
        std::vector<float> samples;
    };
    // Fills `out`; false when the file cannot be decoded (the sound is then skipped).
    using Decoder = std::function<bool(const std::string& path, Pcm& out)>;

    explicit HeadlessMixer(Decoder decode);

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float v) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setMuted(bool muted) override;
    void setEffectGain(int id, float gain) override;
    bool isEffectPlaying(int id) const override;

    // The next `frames` stereo frames of the mix, interleaved, after the limiter.
    std::vector<float> render(std::size_t frames);
    // Without the limiter: the plain sum (for comparing).
    void setLimiting(bool on) { limiting_ = on; }
    const Limiter& limiter() const { return limiter_; }
    std::size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        int id = -1;
        std::shared_ptr<const Pcm> pcm;
        double pos = 0;  // in source frames
        double step = 1;
        bool loop = false;
        float left = 1, right = 1;
    };
    std::shared_ptr<const Pcm> load(const std::string& path);
    // Adds one voice into out; false once it has ended.
    static bool mixVoice(Voice& v, float* out, std::size_t frames);

    Decoder decode_;
    std::map<std::string, std::shared_ptr<const Pcm>> cache_;
    std::vector<Voice> voices_;
    Voice music_;
    bool musicOn_ = false;
    float musicVolume_ = 1;
    bool muted_ = false;
    bool limiting_ = true;
    int nextId_ = 1;
    Limiter limiter_{2, kRate};
};

}  // namespace frost
