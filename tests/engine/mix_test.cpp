// Stacked loops and the final mix: the front end plays one copy of a looping file however often
// it is started, the limiter keeps any sum under full scale, and the headless mixer hears both.
#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "frost/limiter.h"
#include "headless/HeadlessAudio.h"
#include "headless/HeadlessMixer.h"

using namespace frost;
using frost_test::EngineTest;

namespace {

class LoopRule : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"wipe.mp3", "hammer.mp3", "pop.wav"}) writeFile(name, "x");
        Audio::instance().setBackend(&audio);
    }
    std::vector<const HeadlessAudio::Call*> ops(const std::string& op) const {
        std::vector<const HeadlessAudio::Call*> out;
        for (const auto& c : audio.calls)
            if (c.op == op) out.push_back(&c);
        return out;
    }
    HeadlessAudio audio;
};

TEST_F(LoopRule, ManyStartsOfOneLoopAreOneCopyWithTheirOwnIdsAndTraceLines) {
    Audio& a = Audio::instance();
    std::vector<int> ids;
    for (int i = 0; i < 35; ++i) ids.push_back(a.playEffect("wipe.mp3", true));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 35u);
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](int id) { return id > 0; }));
    EXPECT_EQ(events("effect").size(), 35u);  // the trace still has every start
    ASSERT_EQ(ops("playEffect").size(), 1u);  // the device plays one
    EXPECT_EQ(ops("playEffect")[0]->id, ids[0]);
    EXPECT_EQ(a.soundingLoops(), 1u);

    // Stopping starts one by one, the first among them, leaves the copy playing until the last.
    for (int i = 0; i < 34; ++i) a.stopEffect(ids[i]);
    a.stopEffect(ids[0]);  // again: its id no longer stops the copy the others share
    EXPECT_TRUE(ops("stopEffect").empty());
    a.stopEffect(ids[34]);
    ASSERT_EQ(ops("stopEffect").size(), 1u);
    EXPECT_EQ(ops("stopEffect")[0]->id, ids[0]);
    EXPECT_EQ(a.soundingLoops(), 0u);

    // Started again afterwards: a fresh copy.
    a.playEffect("wipe.mp3", true);
    EXPECT_EQ(ops("playEffect").size(), 2u);
}

TEST_F(LoopRule, StopAllStopsEveryStartAndOneShotsAreNeverMerged) {
    Audio& a = Audio::instance();
    for (int i = 0; i < 5; ++i) a.playEffect("wipe.mp3", true);
    a.playEffect("hammer.mp3", true);
    a.playEffect("hammer.mp3", true);
    for (int i = 0; i < 3; ++i) a.playEffect("pop.wav");
    // Another pitch of the same file is another sound.
    a.playEffect("wipe.mp3", true, 5.0f);
    EXPECT_EQ(ops("playEffect").size(), 2u + 3u + 1u);
    EXPECT_EQ(a.soundingLoops(), 3u);

    a.stopAllEffects();
    EXPECT_EQ(ops("stopAllEffects").size(), 1u);
    EXPECT_EQ(a.soundingLoops(), 0u);
    a.playEffect("wipe.mp3", true);
    EXPECT_EQ(ops("playEffect").size(), 7u);
}

TEST_F(LoopRule, TheCopyPlaysAtTheLoudestGainOfItsStarts) {
    Audio& a = Audio::instance();
    const int quiet = a.playEffect("wipe.mp3", true, 1, 0, 0.4f);
    const int loud = a.playEffect("wipe.mp3", true, 1, 0, 0.9f);
    const int middle = a.playEffect("wipe.mp3", true, 1, 0, 0.6f);
    auto gains = ops("effectGain");
    ASSERT_EQ(gains.size(), 1u);  // raised once, not lowered by the quieter third start
    EXPECT_EQ(gains[0]->id, quiet);
    EXPECT_FLOAT_EQ(gains[0]->gain, 0.9f);

    a.stopEffect(loud);  // the loudest goes: down to the loudest left
    gains = ops("effectGain");
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_FLOAT_EQ(gains[1]->gain, 0.6f);
    a.stopEffect(quiet);  // the copy's own first start: nothing heard changes
    EXPECT_EQ(ops("effectGain").size(), 2u);
    EXPECT_TRUE(ops("stopEffect").empty());
    a.stopEffect(middle);
    EXPECT_EQ(ops("stopEffect").size(), 1u);
}

// A backend whose channels can be taken: the copy that lost its channel is started afresh.
class StealingAudio : public HeadlessAudio {
public:
    std::set<int> lost;
    bool isEffectPlaying(int id) const override { return !lost.count(id); }
};

TEST_F(LoopRule, ACopyThatLostItsChannelIsStartedAgain) {
    StealingAudio stealing;
    Audio& a = Audio::instance();
    a.setBackend(&stealing);
    const int first = a.playEffect("wipe.mp3", true);
    a.playEffect("wipe.mp3", true);
    stealing.lost.insert(first);
    const int again = a.playEffect("wipe.mp3", true);
    int plays = 0;
    for (const auto& c : stealing.calls) plays += c.op == "playEffect";
    EXPECT_EQ(plays, 2);
    EXPECT_NE(again, first);
    a.stopEffect(again);
    ASSERT_FALSE(stealing.calls.empty());
    EXPECT_EQ(stealing.calls.back().op, "stopEffect");
    EXPECT_EQ(stealing.calls.back().id, again);
}

// ---- the limiter

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

double rmsDb(const std::vector<float>& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / double(s.size() - from) + 1e-20);
}

std::vector<float> sine(double hz, double amp, std::size_t frames, int channels = 2, double phase = 0) {
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = float(amp * std::sin(phase + 2 * M_PI * hz * double(i) / 44100.0));
    return out;
}

TEST(Limiter, ASoundUnderTheCeilingPassesUntouchedOnlyLate) {
    // A single effect at its shipped level (peaks under -1 dBFS): no gain change at all.
    auto in = sine(440, 0.85, 44100);
    auto out = in;
    Limiter lim(2, 44100);
    lim.process(out.data(), out.size() / 2);
    const std::size_t late = std::size_t(lim.lookahead() - 1) * 2;
    for (std::size_t i = late; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i - late]) << i;
    EXPECT_FLOAT_EQ(lim.lowestGain(), 1.0f);
}

TEST(Limiter, AnySumStaysUnderTheCeilingAndTheGainComesBack) {
    // Ten sounds on top of each other (ten times full scale), then quiet again.
    std::vector<float> loud = sine(300, 10.0, 22050);
    std::vector<float> quiet = sine(300, 0.2, 44100);
    std::vector<float> all = loud;
    all.insert(all.end(), quiet.begin(), quiet.end());
    // A single full-scale spike and a NaN, as a broken sound might give.
    all[1000] = 40.0f;
    all[2001] = std::nanf("");
    Limiter lim(2, 44100);
    lim.process(all.data(), all.size() / 2);
    EXPECT_LE(peakOf(all), Limiter::kDefaultCeiling);
    EXPECT_LT(lim.lowestGain(), 0.1f);
    // Half a second after the burst the quiet tone is back at its own level, give or take 1 dB.
    std::vector<float> tail(all.end() - 22050 * 2 / 2, all.end());
    EXPECT_NEAR(rmsDb(tail), rmsDb(quiet), 1.0);

    // 16-bit frames the same way.
    std::vector<short> pcm(2000);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = i % 2 ? 32767 : -32768;
    Limiter lim16(2, 44100);
    lim16.process(pcm.data(), pcm.size() / 2);
    for (short s : pcm) ASSERT_LE(std::abs(int(s)), int(Limiter::kDefaultCeiling * 32768) + 1);
}

TEST(Limiter, TheGainGlidesDownWithoutASuddenStep) {
    // A tone that jumps from quiet to four times full scale: the gain falls over the look-ahead,
    // not from one sample to the next.
    std::vector<float> s = sine(200, 0.1, 4410, 1);
    std::vector<float> loud = sine(200, 4.0, 4410, 1, 2 * M_PI * 200 * 4410 / 44100.0);
    s.insert(s.end(), loud.begin(), loud.end());
    Limiter lim(1, 44100);
    std::vector<float> gains;
    for (float& v : s) {
        lim.process(&v, 1);
        gains.push_back(lim.lowestGain());
    }
    float biggestDrop = 0;
    for (std::size_t i = 1; i < gains.size(); ++i) biggestDrop = std::max(biggestDrop, gains[i - 1] - gains[i]);
    EXPECT_LT(biggestDrop, 2.0f / lim.lookahead());
    EXPECT_LE(peakOf(s), Limiter::kDefaultCeiling);
}

TEST(Limiter, AfterAPeakTheGainComesBackOverTheReleaseNotAtOnce) {
    // A steady level with one click at four times full scale in it: the gain falls for the click,
    // then climbs back over its release (a quarter second to 63 %), not in a step that would be
    // heard as the level pumping back up. The steady level shows the gain itself: out = 0.1 g.
    const std::size_t frames = 44100, click = 4000;
    std::vector<float> s(frames, 0.1f);
    s[click] = 4.0f;
    Limiter lim(1, 44100);
    lim.process(s.data(), s.size());
    const std::size_t late = std::size_t(lim.lookahead() - 1);
    auto gainAt = [&](std::size_t frame) { return s[frame + late] / 0.1f; };
    const double lowest = Limiter::kDefaultCeiling / 4.0;
    EXPECT_LT(gainAt(click - 1), 0.25f);  // the look-ahead: most of the way down before it
    EXPECT_NEAR(gainAt(click + 1), lowest, 1e-3);
    float biggestRise = 0;
    for (std::size_t i = click + 2; i + late < frames; ++i)
        biggestRise = std::max(biggestRise, gainAt(i) - gainAt(i - 1));
    EXPECT_LT(biggestRise, 1e-3f) << "the gain jumped back up";
    // 1 - (1 - lowest) e^(-t / 0.25 s), a little later for the look-ahead.
    for (double t : {0.05, 0.25, 0.5}) {
        const double want = 1.0 - (1.0 - lowest) * std::exp(-t / 0.25);
        EXPECT_NEAR(gainAt(click + std::size_t(t * 44100)), want, 0.03) << t << " s after the click";
    }
}

// ---- the headless mixer: loops and limiter together

class HeadlessMix : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sounds by name: a noisy rubbing loop and a dozen different short effects, every one
        // peaking at -1 dBFS as the asset build ships them.
        writeFile("wipe.mp3", "x");
        for (int i = 0; i < 12; ++i) writeFile("fx" + std::to_string(i) + ".wav", "x");
        writeFile("music.wav", "x");
    }
    static bool decode(const std::string& path, HeadlessMixer::Pcm& out) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        out.channels = 1;
        if (name == "wipe.mp3") {
            // 0.83 s of four strokes of rough noise, looping seamlessly: copies started 0.2 s
            // apart do not line up, so stacked they add up the way real rubbing sounds do.
            out.samples.resize(36600);
            unsigned seed = 12345;
            for (std::size_t i = 0; i < out.samples.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                const double noise = double((seed >> 8) & 0xffff) / 32768.0 - 1.0;
                const double swell = std::pow(std::sin(M_PI * double(i % 9150) / 9150.0), 2);
                out.samples[i] = float(0.89 * swell * noise);
            }
            return true;
        }
        if (name == "music.wav") {
            out.channels = 2;
            out.samples = sine(262, 0.89, 44100 * 2);
            return true;
        }
        if (name.rfind("fx", 0) == 0) {
            const int k = std::stoi(name.substr(2));
            out.samples = sine(500 + 90 * k, 0.89, 13230, 1);
            for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] *= float(std::exp(-double(i) / 4000.0));
            return true;
        }
        return false;
    }
    // Seven seconds of the bus stop's rubbing: one more start of the loop every 0.2 s (up to 35),
    // the dozen effects in among them, the music under it at 0.3; returns what was heard.
    std::vector<float> rub(HeadlessMixer& mixer, int starts, bool effects) {
        Audio& a = Audio::instance();
        a.setBackend(&mixer);
        a.playBackgroundMusic("music.wav");
        a.setBackgroundMusicVolume(0.3f);
        std::vector<float> heard;
        for (int i = 0; i < 35; ++i) {
            if (i < starts) a.playEffect("wipe.mp3", true);
            // Effects crowd in together at three moments, four at a time.
            if (effects && i % 10 == 3)
                for (int k = 0; k < 4; ++k) a.playEffect("fx" + std::to_string((i / 10) * 4 + k) + ".wav");
            auto block = mixer.render(8820);  // 0.2 s
            heard.insert(heard.end(), block.begin(), block.end());
        }
        return heard;
    }
};

TEST_F(HeadlessMix, ThirtyFiveLoopsAndADozenEffectsNeitherClipNorPileUp) {
    // The plain sums first (no limiter): one copy of the loop alone, then everything.
    HeadlessMixer one(decode);
    one.setLimiting(false);
    const std::vector<float> single = rub(one, 1, false);
    Audio::instance().stopAllEffects();
    HeadlessMixer sum(decode);
    sum.setLimiting(false);
    const std::vector<float> raw = rub(sum, 35, true);
    Audio::instance().stopAllEffects();
    // The same seven seconds as heard, through the limiter.
    HeadlessMixer mixer(decode);
    const std::vector<float> heard = rub(mixer, 35, true);
    EXPECT_EQ(Audio::instance().soundingLoops(), 1u);

    // Thirty-five starts sound like one copy: with the dozen effects and the music, the rubbing
    // is within a few dB of that one copy, not the +15 dB thirty-five copies would be.
    EXPECT_LT(rmsDb(raw) - rmsDb(single), 3.0) << "one copy " << rmsDb(single) << " dB, all " << rmsDb(raw);
    // Four effects at once on top do go over full scale; what is heard never reaches it.
    EXPECT_GT(peakOf(raw), 1.0f);
    EXPECT_LT(peakOf(heard), 0.9f);
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](float v) { return std::fabs(v) >= 0.999f; }), 0);
    EXPECT_LT(rmsDb(heard) - rmsDb(single), 3.0);
    std::printf("one copy %.1f dB RMS; 35 starts, 12 effects and the music: %.1f dB RMS, peak %.2f summed, "
                "%.2f heard\n", rmsDb(single), rmsDb(raw), peakOf(raw), peakOf(heard));
}

TEST_F(HeadlessMix, WithoutTheLoopRuleTheLimiterStillKeepsThePileUnderFullScale) {
    // Straight to the mixer, as a backend that does not share loops would: 35 copies.
    HeadlessMixer mixer(decode);
    mixer.setLimiting(false);
    for (int i = 0; i < 35; ++i) {
        mixer.playEffect(dir_ + "/wipe.mp3", true, 1, 0, 1);
        mixer.render(8820);
    }
    const std::vector<float> raw = mixer.render(44100);
    EXPECT_GT(peakOf(raw), 1.5f);  // the plain sum would clip hard

    HeadlessMixer limited(decode);
    std::vector<float> heard;
    for (int i = 0; i < 35; ++i) {
        limited.playEffect(dir_ + "/wipe.mp3", true, 1, 0, 1);
        auto block = limited.render(8820);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    EXPECT_LE(peakOf(heard), Limiter::kDefaultCeiling);
    EXPECT_EQ(limited.voices(), 35u);
}

TEST_F(HeadlessMix, OneEffectAloneIsHeardAsItWas) {
    // No pumping on a single effect: what comes out is the sound itself, sample for sample.
    HeadlessMixer mixer(decode);
    Audio::instance().setBackend(&mixer);
    const int id = Audio::instance().playEffect("fx3.wav");
    EXPECT_TRUE(mixer.isEffectPlaying(id));
    std::vector<float> heard = mixer.render(20000);
    EXPECT_FALSE(mixer.isEffectPlaying(id));  // ended by itself
    HeadlessMixer::Pcm pcm;
    ASSERT_TRUE(decode("fx3.wav", pcm));
    const std::size_t late = std::size_t(mixer.limiter().lookahead() - 1);
    for (std::size_t i = 0; i + late < pcm.samples.size(); ++i) {
        ASSERT_FLOAT_EQ(heard[2 * (i + late)], pcm.samples[i]) << i;
        ASSERT_FLOAT_EQ(heard[2 * (i + late) + 1], pcm.samples[i]) << i;
    }
    EXPECT_FLOAT_EQ(mixer.limiter().lowestGain(), 1.0f);
}

}  // namespace
