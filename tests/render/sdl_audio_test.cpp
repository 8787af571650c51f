// SdlAudio on SDL's dummy sound driver (plays in real time into nothing) and with no driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frost/director.h"
#include "frost/log.h"
#include "sdl/SdlAudio.h"

namespace {

using frost::SdlAudio;

// A mono 16-bit WAV of `seconds` of a quiet tone (or one as loud as `amplitude`).
void writeWav(const std::string& path, double seconds, int rate = 22050, double amplitude = 3000) {
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(amplitude * std::sin(i * 0.05));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + samples * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f);
    u32(samples * 2);
    std::fwrite(pcm.data(), 2, samples, f);
    std::fclose(f);
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/frost-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        longSound_ = dir_ + "/long.wav";
        shortSound_ = dir_ + "/short.wav";
        writeWav(longSound_, 20.0);
        writeWav(shortSound_, 0.5);
        // The sink captures this fixture, which is why TearDown removes it before the fixture is
        // destroyed.
        frost::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        frost::setLogSink(nullptr);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }
    void openDummy(SdlAudio& audio) {
        // SDL reads the variable when audio is initialised, so it is set before open(). The final
        // 1 overwrites a driver name left by an earlier test in the same process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio.open()) << (logs_.empty() ? "" : logs_.back());
    }

    std::string dir_, longSound_, shortSound_;
    std::vector<std::string> logs_;
};

TEST_F(SdlAudioTest, NoDeviceRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.open());
    EXPECT_EQ(audio.playEffect(shortSound_, false, 1, 0, 1), -1);
    audio.playMusic(shortSound_, true);
    audio.stopAllEffects();
    // Two failed opens, an effect, music and a stop must leave a single line between them.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no sound device"), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("silent"), std::string::npos) << logs_[0];
}

TEST_F(SdlAudioTest, EnoughChannelsAndEffectsPlay) {
    SdlAudio audio;
    openDummy(audio);
    // An argument of -1 asks for the channel count without changing it.
    EXPECT_GE(Mix_AllocateChannels(-1), 32);
    int id = audio.playEffect(shortSound_, false, 1.0f, -1.0f, 0.5f);
    ASSERT_GE(id, 0);
    int ch = audio.channelOf(id);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(Mix_Playing(ch));
    // Half of MIX_MAX_VOLUME (128) is 64; -1 again only queries.
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    audio.stopEffect(id);
    EXPECT_EQ(audio.channelOf(id), -1);
    // The channel number was saved before the stop, because the id no longer leads to it.
    EXPECT_FALSE(Mix_Playing(ch));
}

TEST_F(SdlAudioTest, PitchIsResampledOncePerFileAndPitch) {
    SdlAudio audio;
    openDummy(audio);
    audio.playEffect(shortSound_, false, 1.0f, 0, 1);
    audio.playEffect(shortSound_, false, 2.0f, 0, 1);
    audio.playEffect(shortSound_, false, 2.0f, 0, 1);
    audio.playEffect(shortSound_, false, 0.5f, 0, 1);
    // Four plays but three different pitches: the second play at 2.0 must reuse the chunk made by
    // the first.
    EXPECT_EQ(audio.cachedChunks(), 3u);
    const Mix_Chunk* base = audio.cachedChunk(shortSound_, 1.0f);
    const Mix_Chunk* high = audio.cachedChunk(shortSound_, 2.0f);
    const Mix_Chunk* low = audio.cachedChunk(shortSound_, 0.5f);
    ASSERT_TRUE(base && high && low);
    // Twice the pitch is half as long; half the pitch twice as long.
    EXPECT_NEAR(double(high->alen) / base->alen, 0.5, 0.01);
    EXPECT_NEAR(double(low->alen) / base->alen, 2.0, 0.02);
}

// Sign changes per sample frame of the first channel, and the loudest sample (16-bit units), of
// a stereo chunk in the device's format (16-bit or float).
std::pair<double, int> toneOf(const Mix_Chunk* c, Uint16 format) {
    const bool f32 = format == AUDIO_F32SYS;
    const std::size_t frames = c->alen / (f32 ? 8 : 4);
    auto sample = [&](std::size_t i) {
        return f32 ? double(reinterpret_cast<const float*>(c->abuf)[2 * i]) * 32768.0
                   : double(reinterpret_cast<const int16_t*>(c->abuf)[2 * i]);
    };
    int crossings = 0, peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        if (i > 0 && (sample(i) < 0) != (sample(i - 1) < 0)) ++crossings;
        peak = std::max(peak, int(std::lround(std::fabs(sample(i)))));
    }
    return {double(crossings) / frames, peak};
}

TEST_F(SdlAudioTest, APitchedToneIsHigherOrLowerAndAsLoud) {
    SdlAudio audio;
    openDummy(audio);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || channels != 2)
        GTEST_SKIP() << "the device is not 16-bit or float stereo";
    audio.playEffect(shortSound_, false, 1.0f, 0, 1);
    const auto base = toneOf(audio.cachedChunk(shortSound_, 1.0f), format);
    ASSERT_GT(base.first, 0);
    for (float pitch : {0.3f, 0.5f, 2.0f, 4.0f}) {
        audio.playEffect(shortSound_, false, pitch, 0, 1);
        const Mix_Chunk* c = audio.cachedChunk(shortSound_, pitch);
        ASSERT_NE(c, nullptr) << pitch;
        const auto t = toneOf(c, format);
        EXPECT_NEAR(t.first / base.first, pitch, 0.05 * pitch) << "pitch " << pitch;
        EXPECT_NEAR(t.second, base.second, 0.1 * base.second) << "pitch " << pitch;
    }
}

TEST_F(SdlAudioTest, AFullMixerGivesTheOldestLoopsChannelToANewEffect) {
    SdlAudio audio;
    openDummy(audio);
    const int channels = Mix_AllocateChannels(-1);
    // The starting order matters: this one-shot is older than both loops, so it shows that loops
    // give way before older one-shots.
    int first = audio.playEffect(longSound_, false, 1, 0, 1);
    int oldLoop = audio.playEffect(longSound_, true, 1, 0, 1);
    int newerLoop = audio.playEffect(longSound_, true, 1, 0, 1);
    // Three channels are already taken, so with 32 this starts 29 more. The 20 s file keeps them
    // all busy for the whole test.
    for (int i = 3; i < channels; ++i) ASSERT_GE(audio.playEffect(longSound_, false, 1, 0, 1), 0);
    // Noted now, since the old loop's id yields -1 once its channel is taken.
    int oldCh = audio.channelOf(oldLoop);
    ASSERT_GE(oldCh, 0);

    int fresh = audio.playEffect(shortSound_, false, 1, 0, 1);
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(audio.channelOf(fresh), oldCh);
    EXPECT_EQ(audio.channelOf(oldLoop), -1);
    EXPECT_GE(audio.channelOf(newerLoop), 0);
    EXPECT_GE(audio.channelOf(first), 0);
    // Stopping the effect that lost its channel leaves the new one alone.
    audio.stopEffect(oldLoop);
    // The stale id must not reach the channel by number, or it would halt the new effect there.
    EXPECT_EQ(audio.channelOf(fresh), oldCh);

    // No loops left but one: it goes next; after that the oldest effect gives way.
    int second = audio.playEffect(shortSound_, false, 1, 0, 1);
    EXPECT_EQ(audio.channelOf(newerLoop), -1);
    EXPECT_GE(audio.channelOf(second), 0);
    // The short sounds started above must still be playing here. They last 0.5 s in real time, and
    // a finished one would free a channel and spare the first effect.
    int third = audio.playEffect(shortSound_, false, 1, 0, 1);
    EXPECT_GE(audio.channelOf(third), 0);
    EXPECT_EQ(audio.channelOf(first), -1);

    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, MuteSilencesWithoutForgettingTheMusicVolume) {
    SdlAudio audio;
    openDummy(audio);
    audio.setMusicVolume(0.5f);
    audio.playMusic(longSound_, true);
    EXPECT_TRUE(Mix_PlayingMusic());
    audio.setMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // The master volume covers the effect channels and music has its own, so muting has to bring
    // both to 0.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    audio.setMusicVolume(0.25f);
    // A volume set while muted is remembered but not applied; unmuting then gives 128 / 4 = 32,
    // not the earlier 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio.setMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    audio.stopMusic(true);
    EXPECT_FALSE(Mix_PlayingMusic());
}

// SDL's disk driver writes what the device would play into a file, a little faster than real time.
TEST_F(SdlAudioTest, TheMixLeavesThroughTheLimiterAndNeverClips) {
    const std::string loud = dir_ + "/loud.wav", out = dir_ + "/out.raw";
    writeWav(loud, 1.0, 44100, 29000);  // -1 dBFS
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms per 23 ms buffer
    SdlAudio audio;
    ASSERT_TRUE(audio.open()) << (logs_.empty() ? "" : logs_.back());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_F32SYS || channels != 2) GTEST_SKIP() << "the device does not mix in float stereo";
    // Eight loud copies at once (the backend shares nothing; the front end would), and the music.
    audio.playMusic(loud, true);
    for (int i = 0; i < 8; ++i) ASSERT_GE(audio.playEffect(loud, true, 1, 0, 1), 0);
    auto size = [&] {
        std::FILE* f = std::fopen(out.c_str(), "rb");
        if (!f) return 0L;
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fclose(f);
        return n;
    };
    const long start = size(), second = long(rate) * 2 * 4;
    for (int i = 0; i < 1000 && size() < start + second; ++i) SDL_Delay(5);
    audio.close();
    std::vector<float> mix(static_cast<std::size_t>(size()) / sizeof(float));
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(mix.data(), sizeof(float), mix.size(), f), mix.size());
    std::fclose(f);
    ASSERT_GT(mix.size(), static_cast<std::size_t>(second / 4)) << "the driver wrote too little";
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.8f);    // nine sounds at -1 dBFS were mixed...
    EXPECT_LE(peak, 0.892f);  // ...and held to the limiter's -1 dBFS
}

TEST_F(SdlAudioTest, FilesThatCannotPlayAreLoggedAndSkipped) {
    SdlAudio audio;
    openDummy(audio);
    // Drops whatever opening may have logged, so the count below covers just the failed files.
    logs_.clear();
    EXPECT_EQ(audio.playEffect(dir_ + "/missing.wav", false, 1, 0, 1), -1);
    // Another pitch of the same missing file adds no line, so the failure is remembered per file,
    // not per file and pitch.
    EXPECT_EQ(audio.playEffect(dir_ + "/missing.wav", false, 1.5f, 0, 1), -1);
    audio.playMusic(dir_ + "/missing.mp3", true);
    EXPECT_EQ(logs_.size(), 2u);  // the effect once (it is remembered), the music once
}

// Effects asked for ahead are decoded (and resampled) on the decoding threads, so their first
// play only starts a ready chunk; one played before a worker got to it is made on the spot, and
// the worker leaves it alone.
TEST_F(SdlAudioTest, PreparedEffectsAreDecodedAheadAndOnlyStartedWhenPlayed) {
    SdlAudio audio;
    openDummy(audio);
    frost::Director& director = frost::Director::instance();
    audio.prepareEffect(shortSound_, 1.0f);
    audio.prepareEffect(shortSound_, 0.3f);  // the file's own chunk comes first, then the pitch
    audio.prepareEffect(longSound_, 2.0f);
    audio.prepareEffect(longSound_, 2.0f);   // asked for twice: one decoding
    const std::string soon = dir_ + "/soon.wav";
    writeWav(soon, 0.2);
    audio.prepareEffect(soon, 1.0f);
    // Played in the same frame, before the work went to the decoding threads.
    ASSERT_GE(audio.playEffect(soon, false, 1, 0, 1), 0);
    EXPECT_EQ(audio.chunks().counts().here, 1);
    auto allReady = [&] {
        return audio.chunks().ready(shortSound_, 1.0f) && audio.chunks().ready(shortSound_, 0.3f) &&
               audio.chunks().ready(longSound_, 1.0f) && audio.chunks().ready(longSound_, 2.0f);
    };
    for (int i = 0; i < 2000 && !allReady(); ++i) {
        director.mainLoop(1.0f / 60);  // hands the work over at the frame's end
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allReady());
    EXPECT_EQ(audio.cachedChunks(), 5u);
    for (float pitch : {1.0f, 0.3f}) ASSERT_GE(audio.playEffect(shortSound_, false, pitch, 0, 1), 0);
    ASSERT_GE(audio.playEffect(longSound_, false, 2.0f, 0, 1), 0);
    EXPECT_EQ(audio.chunks().counts().ahead, 3) << "decoded ahead: the short file, it at 0.3, the long one at 2";
    EXPECT_EQ(audio.chunks().counts().here, 1);
    // The long file at its own pitch was made ahead too (for the pitched one), and is ready.
    ASSERT_GE(audio.playEffect(longSound_, false, 1.0f, 0, 1), 0);
    EXPECT_EQ(audio.chunks().counts().ahead, 4);
    const Mix_Chunk* base = audio.cachedChunk(shortSound_, 1.0f);
    const Mix_Chunk* low = audio.cachedChunk(shortSound_, 0.3f);
    ASSERT_TRUE(base && low);
    EXPECT_NEAR(double(low->alen) / base->alen, 1 / 0.3, 0.02);
    // Not played yet, and the worker found it taken: nothing more was made.
    for (int i = 0; i < 20; ++i) director.mainLoop(1.0f / 60);
    EXPECT_EQ(audio.chunks().counts().here, 1);
    logs_.clear();
    // A file that cannot play says so when it is played, not when it is asked for.
    audio.prepareEffect(dir_ + "/missing.wav", 1.0f);
    for (int i = 0; i < 2000 && !audio.chunks().ready(dir_ + "/missing.wav", 1.0f); ++i) {
        director.mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(audio.playEffect(dir_ + "/missing.wav", false, 1, 0, 1), -1);
    EXPECT_EQ(logs_.size(), 1u);
    // Closing with work handed over and not started neither waits for it nor leaves it to run.
    audio.prepareEffect(dir_ + "/late.wav", 1.0f);
    audio.close();
    for (int i = 0; i < 5; ++i) director.mainLoop(1.0f / 60);
    director.reset();
}

// At the end of a scene change the effects the new scene neither prepared nor played go; one
// still sounding stays (freeing it would cut it off) until the next change.
TEST_F(SdlAudioTest, EffectsTheNewSceneDoesNotUseAreLetGoOfAfterTheChange) {
    SdlAudio audio;
    openDummy(audio);
    frost::Director& director = frost::Director::instance();
    const std::string old = dir_ + "/old.wav", kept = dir_ + "/kept.wav";
    writeWav(old, 0.2);
    writeWav(kept, 0.2);
    const int a = audio.playEffect(old, false, 1, 0, 1), b = audio.playEffect(old, false, 0.5f, 0, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const int loop = audio.playEffect(longSound_, true, 1, 0, 1);
    ASSERT_GE(loop, 0);
    director.mainLoop(1.0f / 60);
    const unsigned long long change = director.frameCount();
    audio.prepareEffect(kept, 1.0f);  // the new scene, built in the frame its fade starts
    for (int i = 0; i < 2000 && !audio.chunks().ready(kept, 1.0f); ++i) {
        director.mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(audio.chunks().ready(kept, 1.0f));
    EXPECT_EQ(audio.cachedChunks(), 4u);
    audio.stopEffect(a);
    audio.stopEffect(b);
    const std::size_t before = audio.chunks().bytes();
    audio.releaseEffectsUnusedSince(change);
    EXPECT_EQ(audio.cachedChunks(), 2u) << "the old scene's effect, at both pitches, went";
    EXPECT_EQ(audio.cachedChunk(old, 1.0f), nullptr);
    EXPECT_LT(audio.chunks().bytes(), before);
    EXPECT_TRUE(audio.chunks().ready(kept, 1.0f));
    EXPECT_TRUE(audio.isEffectPlaying(loop)) << "the loop still sounds";
    audio.stopEffect(loop);
    director.mainLoop(1.0f / 60);
    audio.releaseEffectsUnusedSince(director.frameCount());
    EXPECT_EQ(audio.cachedChunks(), 0u);
    // Played again later: decoded again, and it plays.
    EXPECT_GE(audio.playEffect(old, false, 1, 0, 1), 0);
    audio.close();
    director.reset();
}

}  // namespace
