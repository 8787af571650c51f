#pragma once
// An audio backend with no device: it records every call, for tests and headless runs.
#include <string>
#include <vector>

#include "frost/audio.h"

namespace frost {

class HeadlessAudio : public AudioBackend {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "musicVolume", "playEffect", "stopEffect", "stopAllEffects", "mute", "effectGain"
        std::string path;  // full path for the play calls
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;  // gain: also the new gain of effectGain
        float value = 0;   // music volume, or 1 / 0 for mute on / off
        int id = -1;       // effect id returned or stopped
        bool release = false;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float v) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setMuted(bool muted) override;
    void setEffectGain(int id, float gain) override;

    std::vector<Call> calls;

private:
    int nextId_ = 1;
};

}  // namespace frost
