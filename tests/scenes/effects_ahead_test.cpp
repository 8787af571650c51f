// Every effect the game plays was asked for ahead, by the scene playing it, before it played: so
// its first play starts a chunk decoded on the decoding threads rather than decode it in the frame.
// The whole play-through of every destination, headless, with a sound backend that notes both.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "frost/frost.h"
#include "platform/desktop/Launch.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/ScriptDriver.h"

namespace {

class NotingAudio : public frost::AudioBackend {
public:
    using Key = std::pair<std::string, int>;  // file name, pitch in thousandths
    static Key keyOf(const std::string& path, float pitch) {
        return {path.substr(path.find_last_of('/') + 1), static_cast<int>(std::lround(pitch * 1000))};
    }
    void prepareEffect(const std::string& path, float pitch) override { prepared.insert(keyOf(path, pitch)); }
    int playEffect(const std::string& path, bool, float pitch, float, float) override {
        const Key k = keyOf(path, pitch);
        played.insert(k);
        if (!prepared.count(k)) {
            frost::Scene* s = frost::Director::instance().getRunningScene();
            cold.push_back(k.first + " at pitch " + std::to_string(k.second / 1000.0) + " in " +
                           (s ? s->traceName() : std::string("no scene")));
        }
        return 1;
    }
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void setMusicVolume(float) override {}
    void stopEffect(int) override {}
    void stopAllEffects() override {}

    std::set<Key> prepared, played;
    std::vector<std::string> cold;  // played before it was asked for
};

TEST(EffectsAhead, EveryEffectIsAskedForBeforeItFirstPlays) {
    std::ifstream in(PLAYTHROUGH_SCRIPT, std::ios::binary);
    ASSERT_TRUE(in) << PLAYTHROUGH_SCRIPT;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript(text, commands, &error)) << error;
    Options options;
    ASSERT_TRUE(parseOptions({"--headless", "--seed", "1", "--assets", ASSET_DIR}, options, &error)) << error;

    frost::setLogSink([](const std::string&) {});
    desktop::configureEngine(options);
    NotingAudio audio;
    frost::Audio::instance().setBackend(&audio);
    AppDelegate* app = desktop::makeApp();
    ASSERT_TRUE(desktop::launch(*app, true));
    ScriptDriver::Hooks hooks;
    hooks.background = [app] { app->applicationDidEnterBackground(); };
    hooks.foreground = [app] { app->applicationWillEnterForeground(); };
    hooks.shot = [](const std::string&, std::string*) { return true; };
    ScriptDriver driver(frost::Director::instance(), hooks);
    const bool ok = driver.run(commands, &error);
    desktop::shutdown();
    frost::Audio::instance().setBackend(nullptr);
    frost::setLogSink(nullptr);
    ASSERT_TRUE(ok) << error;

    EXPECT_GE(audio.played.size(), 30u) << "the play-through plays most of the game's effects";
    for (const std::string& c : audio.cold) ADD_FAILURE() << c << ": played before it was asked for";
}

}  // namespace
