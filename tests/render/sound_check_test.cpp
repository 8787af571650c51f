// SoundCheck: every sound file asked for is decoded once, on SDL's dummy driver, and one that does
// not decode is reported as a missing asset; every call still reaches the backend behind it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frost/log.h"
#include "frost/trace.h"
#include "headless/HeadlessAudio.h"
#include "sdl/SoundCheck.h"

namespace {

// ASSERT_NE can only be used in a function returning void, and a failure leaves this helper alone,
// not the test that called it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A mono 16-bit WAV of n silent samples.
std::string wav(uint32_t n) {
    std::string b = "RIFF";
    // Copies the value in the host's byte order, which matches WAV's little-endian fields only on
    // a little-endian machine.
    auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows this field: 36 header bytes plus two per sample, so 4446
    // for 2205 samples.
    u32(36 + n * 2);
    b += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    b += "data";
    u32(n * 2);
    b.append(n * 2, '\0');
    return b;
}

TEST(SoundCheck, ABrokenSoundIsReportedOnceAndEveryCallGoesOn) {
    char tmpl[] = "/tmp/frost-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    writeFile(dir + "/good.wav", wav(2205));
    // The first 12 bytes keep the RIFF and WAVE marks, so the file opens like a WAV but has no
    // format or data chunk to decode.
    writeFile(dir + "/broken.wav", wav(2205).substr(0, 12) + "not a sound at all");
    std::FILE* trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    frost::Trace::instance().open(trace);
    std::vector<std::string> logs;
    frost::setLogSink([&](const std::string& line) { logs.push_back(line); });
    {
        frost::HeadlessAudio next;
        // Declared after the backend it points to, so it is destroyed first.
        frost::SoundCheck check(&next);
        check.playEffect(dir + "/good.wav", false, 1, 0, 1);
        check.playEffect(dir + "/broken.wav", true, 2, 0.5f, 0.8f);
        check.playEffect(dir + "/broken.wav", false, 1, 0, 1);
        check.playMusic(dir + "/good.wav", true);
        check.stopAllEffects();
        // Four play calls name two different files, so two decodes; all four and the stop reach
        // the backend, making five.
        EXPECT_EQ(check.checked(), 2u);
        ASSERT_EQ(next.calls.size(), 5u);
        EXPECT_EQ(next.calls[1].op, "playEffect");
        EXPECT_EQ(next.calls[1].path, dir + "/broken.wav");
        EXPECT_TRUE(next.calls[1].loop);
        EXPECT_EQ(next.calls[3].op, "playMusic");
        EXPECT_EQ(next.calls[4].op, "stopAllEffects");
    }
    // The sink holds a reference to logs, so it is removed before that vector goes out of scope.
    frost::setLogSink(nullptr);
    frost::Trace::instance().open(nullptr);
    std::rewind(trace);
    std::string text;
    for (int c; (c = std::fgetc(trace)) != EOF;) text += static_cast<char>(c);
    std::fclose(trace);
    EXPECT_NE(text.find("\"ev\":\"missing_asset\",\"file\":\"broken.wav\""), std::string::npos) << text;
    EXPECT_EQ(text.find("good.wav"), std::string::npos) << text;
    // The first and last match coincide only if there is at most one; the search for broken.wav
    // above shows there is at least one.
    EXPECT_EQ(text.find("missing_asset"), text.rfind("missing_asset")) << "reported twice: " << text;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("broken sound: broken.wav"), std::string::npos) << logs[0];
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
