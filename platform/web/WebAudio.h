#pragma once
// Music and effects through the browser's Web Audio: one AudioContext, every sound decoded once
// from the preloaded files, a buffer source per effect with its playback rate (pitch), a stereo
// panner (pan) and a gain node (gain), all into one output chain that limits the sum. The context starts suspended until the first touch or
// key, as browsers ask; the page resumes it then.
#include "frost/audio.h"

namespace web {

class WebAudio : public frost::AudioBackend {
public:
    // Effects sounding at once; past this the oldest looping effect gives way, then the oldest.
    static constexpr int kVoices = 32;

    WebAudio();
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float v) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectGain(int id, float gain) override;
    bool isEffectPlaying(int id) const override;

private:
    int nextId_ = 1;
};

}  // namespace web
