#pragma once
// Background music and sound effects. The engine's audio front end writes the trace events and
// forwards to a backend (SDL_mixer on the desktop, Web Audio in the browser, a recorder when
// headless).
//
// Looping effects: a game may start the same loop many times over (one start per rubbing step)
// and stop them one by one or all at once. Every start keeps its own id and its trace line, but
// the device plays one copy of a looping file (per pitch) at a time, at the loudest gain any of
// its starts asked for; the copy stops with the last of its starts. Twenty copies of one loop
// would only pile up loudness and clip.
#include <string>
#include <vector>

namespace frost {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Paths are full paths; a backend logs and skips files it cannot play.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void setMusicVolume(float v) = 0;  // 0..1
    // Returns an id, or -1. Ids are positive and count up from 1 (below kJoinedIds).
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan,
                           float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setMuted(bool) {}
    // The effect will be played soon at this pitch: a backend that decodes may do so now, on the
    // decoding threads, so that its first play only starts it.
    virtual void prepareEffect(const std::string& /*path*/, float /*pitch*/) {}
    // A scene change is over: decoded effects neither prepared nor played since `frame` (and not
    // sounding) may be let go of; the next scene said what it plays as it was built.
    virtual void releaseEffectsUnusedSince(unsigned long long /*frame*/) {}
    // A sounding effect's gain changes (0..1). Backends that cannot do it keep the first gain.
    virtual void setEffectGain(int id, float gain) {}
    // False once the effect has ended or lost its channel; backends that cannot tell say true.
    virtual bool isEffectPlaying(int id) const { return true; }

    // Starts that join a loop already sounding get ids from here up, which no backend reaches.
    static constexpr int kJoinedIds = 1 << 30;
};

class Audio {
public:
    static Audio& instance();
    void setBackend(AudioBackend* b) {  // not owned; nullptr: silent
        backend_ = b;
        loops_.clear();
    }
    AudioBackend* backend() const { return backend_; }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    // pitch 1 = as recorded; pan -1..1; gain 0..1.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    // The effect may be played soon (a scene says so for each one it can play as it is built):
    // decoded ahead where the backend decodes. Says nothing and traces nothing; a file that
    // does not exist is reported when it is played.
    void prepareEffect(const std::string& file, float pitch = 1.0f);
    // The director, once a scene change is over: see AudioBackend::releaseEffectsUnusedSince.
    void releaseEffectsUnusedSince(unsigned long long frame) {
        if (backend_) backend_->releaseEffectsUnusedSince(frame);
    }

    // For tests: how many looping copies the device is playing.
    std::size_t soundingLoops() const { return loops_.size(); }

private:
    // One looping file sounding on the device, and the starts that share it.
    struct Loop {
        std::string path;
        int pitchKey = 1000;    // pitch in thousandths
        int deviceId = -1;      // the backend's id of the one copy
        float gain = 0;         // the loudest gain of the starts
        std::vector<std::pair<int, float>> starts;  // (id given to the game, its gain)
    };
    int startLoop(const std::string& path, float pitch, float pan, float gain);
    void dropStart(std::size_t loop, std::size_t start);

    AudioBackend* backend_ = nullptr;
    std::vector<Loop> loops_;
    int nextJoinedId_ = AudioBackend::kJoinedIds;
    float musicVolume_ = 1.0f;
    bool musicPlaying_ = false;
};

}  // namespace frost
