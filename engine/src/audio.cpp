/*
 * Play requests are traced, their file names turned into full paths and their numbers brought into
 * range before they reach a backend that may be absent. Looped effects with the same path and
 * pitch share one device copy: playEffect records each start in loops_ through startLoop, and
 * stopEffect takes it out again through dropStart. The shared copy plays at the gain of its
 * loudest start and ends with its last one.
 */
#include "frost/audio.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "frost/files.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace frost {

namespace {
std::set<std::string>& reportedSounds() {
    // Allocated once and never freed, so it stays usable while other statics are destroyed at
    // exit.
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
    // Set before the path is looked up, so it holds even when the file is missing or there is no
    // backend.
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
    // Traced with the caller's raw values, before anything is checked or brought into range.
    TraceEvent("effect")
        .str("file", file)
        .boolean("loop", loop)
        .num("pitch", pitch)
        .num("pan", pan)
        .num("gain", gain)
        .emit();
    const std::string path = soundPath(file);
    // stopEffect ignores negative ids, so a caller may hand this -1 back unchecked.
    if (!backend_ || path.empty()) return -1;
    // Out-of-range values from callers are brought into range rather than passed on.
    if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1.0f;
    // NaN is caught first: std::max(-1.0f, NaN) gives -1, which would push the sound to one end of
    // the range.
    pan = pan != pan ? 0.0f : std::min(1.0f, std::max(-1.0f, pan));
    if (loop) return startLoop(path, pitch, pan, clamp01(gain));
    return backend_->playEffect(path, loop, pitch, pan, clamp01(gain));
}

void Audio::prepareEffect(const std::string& file, float pitch) {
    // Asks exists directly instead of soundPath, so a missing file is not reported here.
    if (backend_ && Files::instance().exists(file)) backend_->prepareEffect(Files::instance().fullPath(file), pitch);
}

int Audio::startLoop(const std::string& path, float pitch, float pan, float gain) {
    // Pitches are matched in thousandths: 1.0 and 1.0004 both give 1000 and share a copy, 1.002
    // gives 1002 and gets its own.
    const int key = static_cast<int>(std::lround(pitch * 1000.0f));
    auto it = std::find_if(loops_.begin(), loops_.end(),
                           [&](const Loop& l) { return l.path == path && l.pitchKey == key; });
    // A copy that lost its channel to newer effects is gone: this start plays afresh.
    if (it != loops_.end() && !backend_->isEffectPlaying(it->deviceId)) {
        loops_.erase(it);
        it = loops_.end();
    }
    if (it != loops_.end()) {
        const int id = nextJoinedId_;
        // Wraps at INT_MAX, where adding 1 would overflow.
        nextJoinedId_ = id == INT_MAX ? AudioBackend::kJoinedIds : id + 1;
        it->starts.emplace_back(id, gain);
        // Joining never quietens the copy: at 0.7, a start of 0.4 changes nothing and one of 0.9
        // lifts it.
        if (gain > it->gain) {
            it->gain = gain;
            backend_->setEffectGain(it->deviceId, gain);
        }
        return id;
    }
    const int id = backend_->playEffect(path, true, pitch, pan, gain);
    if (id < 0) return id;
    Loop l;
    l.path = path;
    l.pitchKey = key;
    l.deviceId = id;
    l.gain = gain;
    l.starts.emplace_back(id, gain);
    loops_.push_back(std::move(l));
    return id;
}

// Needs a backend and valid indices, both of which stopEffect has checked.
void Audio::dropStart(std::size_t index, std::size_t start) {
    Loop& l = loops_[index];
    l.starts.erase(l.starts.begin() + static_cast<std::ptrdiff_t>(start));
    if (l.starts.empty()) {
        backend_->stopEffect(l.deviceId);
        // Ends the life of l, hence the return before the gain is worked out.
        loops_.erase(loops_.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    // With starts at 0.9, 0.4 and 0.6, dropping 0.9 lowers the copy to 0.6; dropping 0.4 leaves
    // the backend alone.
    float loudest = 0;
    for (const auto& s : l.starts) loudest = std::max(loudest, s.second);
    if (loudest != l.gain) {
        l.gain = loudest;
        backend_->setEffectGain(l.deviceId, loudest);
    }
}

void Audio::stopEffect(int id) {
    if (!backend_ || id < 0) return;
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        const auto& starts = loops_[i].starts;
        for (std::size_t k = 0; k < starts.size(); ++k)
            if (starts[k].first == id) return dropStart(i, k);
        // The first start was stopped already; its id now only names the shared copy.
        if (loops_[i].deviceId == id) return;
    }
    backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    TraceEvent("stop_effects").emit();
    loops_.clear();
    if (backend_) backend_->stopAllEffects();
}

}  // namespace frost
