#pragma once
// An audio backend in front of another, for runs without a sound device: every sound file the
// game asks for is decoded once, by SDL_mixer as the window's sound does (on SDL's dummy driver,
// so no device is opened), before the call goes on. A file that does not decode is reported as a
// missing asset, as a picture that does not decode is.
#include <set>
#include <string>

#include "frost/audio.h"

namespace frost {

class SoundCheck : public AudioBackend {
public:
    explicit SoundCheck(AudioBackend* next) : next_(next) {}
    ~SoundCheck() override;
    SoundCheck(const SoundCheck&) = delete;
    SoundCheck& operator=(const SoundCheck&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override { next_->stopMusic(releaseData); }
    void setMusicVolume(float v) override { next_->setMusicVolume(v); }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override { next_->stopEffect(id); }
    void stopAllEffects() override { next_->stopAllEffects(); }
    void setMuted(bool muted) override { next_->setMuted(muted); }
    void setEffectGain(int id, float gain) override { next_->setEffectGain(id, gain); }
    bool isEffectPlaying(int id) const override { return next_->isEffectPlaying(id); }

    // Sound files decoded so far.
    std::size_t checked() const { return checked_.size(); }

private:
    void check(const std::string& path);
    bool open();

    AudioBackend* next_;
    std::set<std::string> checked_;
    bool open_ = false, triedOpen_ = false;
};

}  // namespace frost
