/*
 * One switch, the global MUSIC, decides what is heard: while it is off new effects are dropped at
 * the call, and turning it off also silences what is already playing, with the button's picture
 * changed in the same step.
 */
#include "app/Sound.h"

#include "app/GameLayer.h"
#include "app/Globals.h"
#include "frost/frost.h"

namespace app {

int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (MUSIC != 1) return -1;
    return frost::Audio::instance().playEffect(file, loop, pitch, pan, gain);
}

void prepareEffects(std::initializer_list<Effect> effects) {
    for (const Effect& e : effects) frost::Audio::instance().prepareEffect(e.file, e.pitch);
}

const char* applyMenuMusic() {
    auto& audio = frost::Audio::instance();
    if (MUSIC == 1) {
        audio.playBackgroundMusic(kMenuMusic, true);
        audio.setBackgroundMusicVolume(0.3f);
        return kSoundOnImage;
    }
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    return kSoundOffImage;
}

void toggleSound(frost::Sprite* button, float sx, float sy) {
    auto& audio = frost::Audio::instance();
    if (MUSIC == 0) {
        button->setTexture(kSoundOnImage);
        MUSIC = 1;
        // The volume stays where the last menu screen set it.
        audio.playBackgroundMusic(kMenuMusic, true);
        // MUSIC has to be 1 by this point, because playEffect tests it: played before the
        // assignment, the click would be dropped with -1.
        playEffect("click.wav");
        pressAnimation(button, sx, sy);
    } else {
        button->setTexture(kSoundOffImage);
        pressAnimation(button, sx, sy);
        MUSIC = 0;
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
    }
}

}  // namespace app
