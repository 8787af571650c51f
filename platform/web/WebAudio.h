#pragma once
// Music and effects through the browser's Web Audio: one AudioContext, every sound decoded once
// from the preloaded files, a buffer source per effect with its playback rate (pitch), a stereo
// panner (pan) and a gain node (gain), all into one output chain that limits the sum. The
// context starts suspended until the first gesture the browser lets start sound (a touch's lift,
// a click, a key): the page unlocks it then.
#include "frost/audio.h"

namespace web {

class WebAudio : public frost::AudioBackend {
public:
    // Effects sounding at once; past this the oldest looping effect gives way, then the oldest.
    static constexpr int kVoices = 32;

    // Why the page silences its sound for a while; the game's music and effects go on as they
    // were and are heard again once no reason is left.
    enum Reason { Hidden = 1, Upright = 2, ContextLost = 4 };
    static void hold(Reason why, bool on);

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
