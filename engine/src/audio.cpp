#include "frost/audio.h"

#include <algorithm>
#include <set>

#include "frost/files.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace frost {

namespace {
std::set<std::string>& reportedSounds() {
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

// Full path of a sound that exists, or empty (logged and traced once per name).
std::string soundPath(const std::string& file) {
    if (Files::instance().exists(file)) return Files::instance().fullPath(file);
    if (reportedSounds().insert(file).second) {
        log("missing sound: %s", file.c_str());
        TraceEvent("missing_asset").str("file", file).emit();
    }
    return {};
}

float clamp01(float v) { return v != v ? 0.0f : std::min(1.0f, std::max(0.0f, v)); }
}  // namespace

Audio& Audio::instance() {
    static Audio* audio = new Audio;
    return *audio;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    TraceEvent("music").str("file", file).boolean("loop", loop).emit();
    musicPlaying_ = true;
    const std::string path = soundPath(file);
    if (backend_ && !path.empty()) backend_->playMusic(path, loop);
}

void Audio::stopBackgroundMusic(bool releaseData) {
    TraceEvent("music_stop").emit();
    musicPlaying_ = false;
    if (backend_) backend_->stopMusic(releaseData);
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = clamp01(v);
    TraceEvent("music_volume").num("value", musicVolume_).emit();
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    TraceEvent("effect")
        .str("file", file)
        .boolean("loop", loop)
        .num("pitch", pitch)
        .num("pan", pan)
        .num("gain", gain)
        .emit();
    const std::string path = soundPath(file);
    if (!backend_ || path.empty()) return -1;
    // Out-of-range values from callers are brought into range rather than passed on.
    if (!(pitch > 0)) pitch = 1.0f;
    pan = pan != pan ? 0.0f : std::min(1.0f, std::max(-1.0f, pan));
    return backend_->playEffect(path, loop, pitch, pan, clamp01(gain));
}

void Audio::prepareEffect(const std::string& file, float pitch) {
    if (backend_ && Files::instance().exists(file)) backend_->prepareEffect(Files::instance().fullPath(file), pitch);
}

void Audio::stopEffect(int id) {
    if (backend_ && id >= 0) backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    TraceEvent("stop_effects").emit();
    if (backend_) backend_->stopAllEffects();
}

}  // namespace frost
