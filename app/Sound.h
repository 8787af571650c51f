#pragma once
// Sound rules. Every effect goes through playEffect, which plays only while MUSIC is 1.
// Stopping is never gated. A call that must play whatever the switch says uses
// frost::Audio directly and says why next to it.
#include <initializer_list>
#include <string>

namespace frost {
class Sprite;
}

namespace app {

// Plays a one-shot (or looping) effect if the sound is on; returns the effect id or -1.
int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
               float gain = 1.0f);

// An effect a scene can play, at the pitch it plays it.
struct Effect {
    Effect(const char* f, float p = 1.0f) : file(f), pitch(p) {}
    const char* file;
    float pitch;
};
// Every effect a scene can play, said once as it is built: each is decoded (and resampled for its
// pitch) ahead, off the game thread, so its first play only starts it. Whatever the sound switch
// says, since it may be turned on later.
void prepareEffects(std::initializer_list<Effect> effects);

// The title music, looping.
constexpr const char* kMenuMusic = "mainmusic_1.wav";
constexpr const char* kSoundOnImage = "sound_on_btn.png";
constexpr const char* kSoundOffImage = "sound_off_btn.png";

// What the home and map screens do with the music when they are built: sound on starts the
// menu music at volume 0.3, sound off stops effects and music. Returns the picture for the
// sound button.
const char* applyMenuMusic();

// The sound button's toggle. `sx`, `sy` are the button's resting scale (for its press).
void toggleSound(frost::Sprite* button, float sx, float sy);

}  // namespace app
