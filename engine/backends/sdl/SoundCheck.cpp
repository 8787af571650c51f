/*
 * Play calls first test-decode their file, once per path, then go on to the next backend whatever
 * the result. The mixer is opened by the first check and stays open until destruction.
 */
#include "sdl/SoundCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "frost/log.h"
#include "frost/trace.h"

namespace frost {

SoundCheck::~SoundCheck() {
    if (!open_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundCheck::open() {
    // A failed open is not retried: triedOpen_ stays set, so later calls return false and the
    // reason is logged once.
    if (open_ || triedOpen_) return open_;
    triedOpen_ = true;
    // The decoders convert to the format of an open device; the dummy one plays to nowhere.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("sounds are not checked (%s)", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("sounds are not checked (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    return true;
}

void SoundCheck::check(const std::string& path) {
    // The insert comes first, so a repeated path stops here without touching the mixer.
    if (!checked_.insert(path).second || !open()) return;
    if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
        Mix_FreeChunk(chunk);
        return;
    }
    // Asset names are plain file names: the last part of the path.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so file is the whole
    // path.
    log("broken sound: %s (%s)", file.c_str(), Mix_GetError());
    TraceEvent("missing_asset").str("file", file).emit();
}

void SoundCheck::playMusic(const std::string& path, bool loop) {
    check(path);
    next_->playMusic(path, loop);
}

int SoundCheck::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    check(path);
    return next_->playEffect(path, loop, pitch, pan, gain);
}

}  // namespace frost
