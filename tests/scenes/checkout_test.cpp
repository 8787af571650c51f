// The checkout's looping grab sound ends with the scene: a gift touched again after its scan
// loops the sound with nothing in the scene left to stop it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "frost/frost.h"
#include "scenes/giftshop/GiftLayer3.h"

namespace {

// Hands out a new id for every effect and records plays and stops.
class CountingAudio : public frost::AudioBackend {
public:
    std::vector<std::string> calls;
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void setMusicVolume(float) override {}
    int playEffect(const std::string& path, bool loop, float, float, float) override {
        calls.push_back("effect " + path.substr(path.find_last_of('/') + 1) + (loop ? " loop " : " ") +
                        std::to_string(next_));
        return next_++;
    }
    void stopEffect(int id) override { calls.push_back("stop " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stop all"); }

private:
    int next_ = 1;
};

class Checkout : public ::testing::Test {
protected:
    void SetUp() override {
        savedDir_ = frost::Files::instance().assetDir();
        char pattern[] = "/tmp/snowbus-checkout-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* name : kSounds) std::fclose(std::fopen((dir_ + "/" + name).c_str(), "w"));
        frost::Files::instance().setAssetDir(dir_);
        frost::Audio::instance().setBackend(&audio);
        frost::Director::instance().reset();
        MUSIC = 1;
        w = rb = d = c = 1;
    }
    void TearDown() override {
        frost::Director::instance().reset();
        frost::AutoreleasePool::instance().drain();
        frost::Audio::instance().setBackend(nullptr);
        frost::Files::instance().setAssetDir(savedDir_);
        for (const char* name : kSounds) std::remove((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
        w = rb = d = c = 0;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frost::Director::instance().mainLoop(1.0f / 60);
    }
    // A design point on the default 1024 x 768 screen.
    static frost::Vec2 at(float X, float Y) { return {X, Y}; }

    static constexpr const char* kSounds[] = {"dust_clean.mp3", "scan_gift.wav"};
    CountingAudio audio;

private:
    std::string savedDir_, dir_;
};

TEST_F(Checkout, GrabSoundEndsWithTheScene) {
    auto& director = frost::Director::instance();
    director.runWithScene(GiftLayer3::createScene());
    frames(90);  // the gift is on the slider

    // Into the beam: the scan stops the loop, beeps three times and puts the gift on the scale.
    director.queueTouchBegan(0, at(180, 185));
    frames(2);
    director.queueTouchMoved(0, at(380, 300));
    frames(1);
    director.queueTouchEnded(0, at(380, 300));
    frames(150);
    // Touched again on the scale: the loop starts once more and nothing in the scene stops it.
    director.queueTouchBegan(0, at(710, 300));
    frames(2);
    director.queueTouchEnded(0, at(710, 300));
    frames(2);
    const std::vector<std::string> scanned = {
        "effect dust_clean.mp3 loop 1", "stop all",
        "effect scan_gift.wav 2", "effect scan_gift.wav 3", "effect scan_gift.wav 4",
        "stop 1", "effect dust_clean.mp3 loop 5",  // a new grab never leaves two loops
    };
    ASSERT_EQ(audio.calls, scanned);

    // The scene goes (here: a reset, as when the fade to the next scene ends).
    director.reset();
    frost::AutoreleasePool::instance().drain();
    ASSERT_FALSE(audio.calls.empty());
    EXPECT_EQ(audio.calls.back(), "stop 5");
}

}  // namespace
