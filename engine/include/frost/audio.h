#pragma once
// Background music and sound effects. The engine's audio front end writes the trace events and
// forwards to a backend (SDL_mixer on the desktop, a recorder when headless).
#include <string>

namespace frost {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Paths are full paths; a backend logs and skips files it cannot play.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void setMusicVolume(float v) = 0;  // 0..1
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan,
                           float gain) = 0;  // returns an id, or -1
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setMuted(bool) {}
    // The effect will be played soon at this pitch: a backend that decodes may do so now, on the
    // decoding threads, so that its first play only starts it.
    virtual void prepareEffect(const std::string& /*path*/, float /*pitch*/) {}
};

class Audio {
public:
    static Audio& instance();
    void setBackend(AudioBackend* b) { backend_ = b; }  // not owned; nullptr: silent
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

private:
    AudioBackend* backend_ = nullptr;
    float musicVolume_ = 1.0f;
    bool musicPlaying_ = false;
};

}  // namespace frost
