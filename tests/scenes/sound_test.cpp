// The sound switch: effects play only while MUSIC is 1; the toggle and the menu music rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Sound.h"
#include "frost/frost.h"

namespace {

// Records what reaches the audio device, in order.
class RecordingAudio : public frost::AudioBackend {
public:
    std::vector<std::string> calls;
    void playMusic(const std::string& path, bool loop) override {
        calls.push_back("music " + base(path) + (loop ? " loop" : ""));
    }
    void stopMusic(bool) override { calls.push_back("stop_music"); }
    // std::to_string writes six decimals, so 0.3f becomes "0.300000" and the first four characters
    // give "0.30". The cut keeps two decimals only for values from 0 up to, but not including, 10.
    void setMusicVolume(float v) override { calls.push_back("volume " + std::to_string(v).substr(0, 4)); }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        char buf[128];
        std::snprintf(buf, sizeof buf, " loop=%d pitch=%.2f pan=%.2f gain=%.2f", loop, pitch, pan, gain);
        calls.push_back("effect " + base(path) + buf);
        // A fixed id that differs from the -1 returned while the switch is off, so a test can tell
        // that the device's own answer came back through app::playEffect.
        return 7;
    }
    void stopEffect(int) override { calls.push_back("stop_effect"); }
    void stopAllEffects() override { calls.push_back("stop_effects"); }

private:
    // Drops the directory, which has a different name on each run, so expected lists can hold
    // plain file names. Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    static std::string base(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }
};

// Swaps the process-wide sound switch, asset directory and audio device for test ones, and puts
// the switch and directory back afterwards so that later tests see them unchanged.
class SoundRule : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = MUSIC;
        savedDir_ = frost::Files::instance().assetDir();
        // The engine only hands existing files to the device.
        char pattern[] = "/tmp/snowbus-sound-XXXXXX";
        // mkdtemp overwrites the X characters in place, so pattern has to be a writable array and
        // not a string literal.
        dir_ = mkdtemp(pattern);
        // Empty files are enough, because the recorder notes the path and never reads the content.
        for (const char* name : {"click.wav", "loop.wav", "mainmusic_1.wav"})
            std::fclose(std::fopen((dir_ + "/" + name).c_str(), "w"));
        frost::Files::instance().setAssetDir(dir_);
        frost::Audio::instance().setBackend(&audio);
    }
    void TearDown() override {
        // The audio singleton outlives this fixture, so it must let go of the recorder before that
        // member is destroyed.
        frost::Audio::instance().setBackend(nullptr);
        MUSIC = saved_;
        frost::Files::instance().setAssetDir(savedDir_);
        // rmdir removes only an empty directory, so the files go first.
        for (const char* name : {"click.wav", "loop.wav", "mainmusic_1.wav"})
            std::remove((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
        frost::AutoreleasePool::instance().drain();
        frost::Director::instance().reset();
    }
    // Each test gets a new fixture, so calls starts out empty.
    RecordingAudio audio;

private:
    int saved_ = 1;
    std::string savedDir_, dir_;
};

TEST_F(SoundRule, EffectsPlayOnlyWhileTheSwitchIsOn) {
    MUSIC = 1;
    EXPECT_EQ(app::playEffect("click.wav"), 7);
    EXPECT_EQ(app::playEffect("loop.wav", true, 0.3f, 0.5f, 0.8f), 7);
    MUSIC = 0;
    EXPECT_EQ(app::playEffect("click.wav"), -1);
    EXPECT_EQ(app::playEffect("loop.wav", true), -1);
    const std::vector<std::string> expected = {
        "effect click.wav loop=0 pitch=1.00 pan=0.00 gain=1.00",
        "effect loop.wav loop=1 pitch=0.30 pan=0.50 gain=0.80",
    };
    EXPECT_EQ(audio.calls, expected);
}

TEST_F(SoundRule, MenuMusicFollowsTheSwitch) {
    MUSIC = 1;
    EXPECT_STREQ(app::applyMenuMusic(), "sound_on_btn.png");
    MUSIC = 0;
    EXPECT_STREQ(app::applyMenuMusic(), "sound_off_btn.png");
    const std::vector<std::string> expected = {
        "music mainmusic_1.wav loop", "volume 0.30", "stop_effects", "stop_music"};
    EXPECT_EQ(audio.calls, expected);
}

TEST_F(SoundRule, ToggleOffThenOn) {
    MUSIC = 1;
    frost::Sprite* button = frost::Sprite::create("sound_on_btn.png");
    button->retain();

    app::toggleSound(button, 1.25f, 0.9375f);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(button->imageFile(), "sound_off_btn.png");
    // Switching off is silent: no click, effects stopped before the music.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop_effects", "stop_music"}));
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);  // its press

    audio.calls.clear();
    app::toggleSound(button, 1.25f, 0.9375f);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(button->imageFile(), "sound_on_btn.png");
    // The music restarts at the volume last set; the click is heard once.
    const std::vector<std::string> on = {"music mainmusic_1.wav loop",
                                         "effect click.wav loop=0 pitch=1.00 pan=0.00 gain=1.00"};
    // The click comes through at all only because MUSIC is already 1 when it is played.
    EXPECT_EQ(audio.calls, on);
    // No frame runs between the two toggles, so the first press is still counted beside the
    // second.
    EXPECT_EQ(button->getNumberOfRunningActions(), 2u);

    button->stopAllActions();
    button->release();
}

}  // namespace
