#include "sdl/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frost/limiter.h"
#include "frost/log.h"

namespace frost {

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open() {
    if (open_) return true;
    if (triedOpen_) return false;
    triedOpen_ = true;
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("no sound device: the game plays silent (%s)", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Mixed in floats, so that the sum of every channel reaches the limiter unclipped.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        log("no sound device: the game plays silent (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&rate_, &format_, &channelsOut_);
    chunks_.open(rate_, format_, channelsOut_);
    channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), Channel{});
    startLimiter();
    open_ = true;
    Mix_VolumeMusic(muted_ ? 0 : static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
    Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
    return true;
}

void SdlAudio::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    stopLimiter();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    chunks_.close();
    channels_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    if (music_ && musicPath_ != path) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) {
        // By its bytes, not its name: the music is MP3 under a .wav name (Mix_LoadMUS would go
        // by the name, and refuse it).
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        music_ = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
        if (!music_) {
            log("cannot play music %s: %s", path.c_str(), Mix_GetError());
            musicPath_.clear();
            return;
        }
        musicPath_ = path;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::stopMusic(bool releaseData) {
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlAudio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    // While muted the volume is only stored; setMuted(false) applies it.
    if (open_ && !muted_) Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
}

void SdlAudio::setMuted(bool muted) {
    muted_ = muted;
    if (!open_) return;
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
}

// A lower `started` is older. With all channels busy, a loop started 9th is halted before a
// one-shot started 5th. Returns -1 when there are no channels.
int SdlAudio::pickChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    // All busy: the oldest looping effect gives way; failing that, the oldest effect.
    int oldestLoop = -1, oldest = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& c = channels_[i];
        if (oldest < 0 || c.started < channels_[oldest].started) oldest = static_cast<int>(i);
        if (c.loop && (oldestLoop < 0 || c.started < channels_[oldestLoop].started))
            oldestLoop = static_cast<int>(i);
    }
    int ch = oldestLoop >= 0 ? oldestLoop : oldest;
    if (ch >= 0) Mix_HaltChannel(ch);
    return ch;
}

int SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!open_) return -1;
    Mix_Chunk* chunk = chunks_.get(path, ChunkCache::playedPitch(pitch));
    if (!chunk) return -1;
    int ch = pickChannel();
    if (ch < 0) return -1;
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log("cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return -1;
    }
    if (!std::isfinite(pan)) pan = 0.0f;
    if (!std::isfinite(gain)) gain = 1.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    gain = std::clamp(gain, 0.0f, 1.0f);
    // Centre is full on both sides; panning turns the other side down.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(ch, left, right);
    Mix_Volume(ch, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    Channel& c = channels_[static_cast<std::size_t>(ch)];
    c.id = nextId_++;
    c.loop = loop;
    c.started = ++plays_;
    return c.id;
}

// A slot keeps its id after the effect ends, hence the Mix_Playing check. Reusing the channel
// overwrites the id.
int SdlAudio::channelOf(int id) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].id == id && Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    return -1;
}

// An id whose effect has ended finds no channel, so a late stop does not cut off the channel's
// next effect.
void SdlAudio::stopEffect(int id) {
    if (!open_ || id < 0) return;
    int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectGain(int id, float gain) {
    if (!open_) return;
    const int ch = channelOf(id);
    if (!std::isfinite(gain)) gain = 1.0f;
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudio::releaseEffectsUnusedSince(unsigned long long frame) {
    if (!open_) return;
    // Freeing a chunk halts the channels playing it: those stay until the next scene change.
    const int channels = static_cast<int>(channels_.size());
    chunks_.releaseUnusedSince(frame, [channels](const Mix_Chunk* c) {
        for (int i = 0; i < channels; ++i)
            if (Mix_Playing(i) && Mix_GetChunk(i) == c) return true;
        return false;
    });
}

bool SdlAudio::isEffectPlaying(int id) const { return open_ && channelOf(id) >= 0; }

// ---- the final mix's limiter, a stage after SDL_mixer has summed music and channels

void SdlAudio::startLimiter() {
    if (format_ != AUDIO_F32SYS && format_ != AUDIO_S16SYS) {
        log("sound: no limiter for sample format 0x%x", unsigned(format_));
        return;
    }
    limiter_ = std::make_unique<Limiter>(channelsOut_, rate_);
    Mix_SetPostMix(&SdlAudio::limitMix, this);
}

void SdlAudio::stopLimiter() {
    Mix_SetPostMix(nullptr, nullptr);  // takes the audio lock: no mix runs past this
    limiter_.reset();
}

// On the audio thread.
void SdlAudio::limitMix(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    Limiter* limiter = audio->limiter_.get();
    if (!limiter || len <= 0) return;
    const auto ch = static_cast<std::size_t>(limiter->channels());
    if (audio->format_ == AUDIO_F32SYS)
        limiter->process(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / (sizeof(float) * ch));
    else
        limiter->process(reinterpret_cast<short*>(stream), static_cast<std::size_t>(len) / (sizeof(short) * ch));
}

// ---- ALSA's own complaints

// With no sound card, ALSA's library prints a dozen lines of its configuration errors to stderr
// while SDL looks for a device; the game says it in one line of its own instead. SDL loads ALSA
// at run time, so we reach the same library the same way, if it is there at all.
namespace {
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

SdlAudio::QuietAlsa::QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return;
    setHandler_ = dlsym(lib_, "snd_lib_error_set_handler");
    if (setHandler_) reinterpret_cast<AlsaSetHandler>(setHandler_)(&ignoreAlsa);
}

SdlAudio::QuietAlsa::~QuietAlsa() {
    if (setHandler_) reinterpret_cast<AlsaSetHandler>(setHandler_)(nullptr);  // ALSA's own again
    if (lib_) dlclose(lib_);
}

}  // namespace frost
