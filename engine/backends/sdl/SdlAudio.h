#pragma once
// Music and effects through SDL2_mixer. With no sound device the game runs silent (one log line).
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frost/audio.h"
#include "sdl/ChunkCache.h"
#include "frost/limiter.h"

namespace frost {

class SdlAudio : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the sound device. False (and one log line) when there is none: everything stays silent.
    bool open();
    void close();

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float v) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void prepareEffect(const std::string& path, float pitch) override { chunks_.prepare(path, pitch); }
    void releaseEffectsUnusedSince(unsigned long long frame) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setMuted(bool muted) override;
    void setEffectGain(int id, float gain) override;
    bool isEffectPlaying(int id) const override;

    // For tests: what the mixer holds.
    std::size_t cachedChunks() const { return chunks_.size(); }
    const Mix_Chunk* cachedChunk(const std::string& path, float pitch) const { return chunks_.find(path, pitch); }
    const ChunkCache& chunks() const { return chunks_; }
    int channelOf(int id) const;  // -1 once the effect has ended or was stopped

private:
    struct Channel {
        int id = -1;        // effect playing here, -1 none
        bool loop = false;
        unsigned long long started = 0;
    };
    int pickChannel();

    // The final mix goes through a limiter (a post-mix stage on the audio thread).
    void startLimiter();
    void stopLimiter();
    static void limitMix(void* self, Uint8* stream, int len);
    std::unique_ptr<Limiter> limiter_;

    // Keeps ALSA's library from printing its own lines while the device is looked for.
    class QuietAlsa {
    public:
        QuietAlsa();
        ~QuietAlsa();
        QuietAlsa(const QuietAlsa&) = delete;
        QuietAlsa& operator=(const QuietAlsa&) = delete;

    private:
        void* lib_ = nullptr;
        void* setHandler_ = nullptr;
    };

    bool open_ = false;
    bool triedOpen_ = false;
    bool muted_ = false;
    float musicVolume_ = 1.0f;
    int rate_ = 0, channelsOut_ = 0;
    Uint16 format_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    ChunkCache chunks_;  // loaded and resampled effects, decoded ahead where asked for
    std::vector<Channel> channels_;
    int nextId_ = 1;
    unsigned long long plays_ = 0;
};

}  // namespace frost
