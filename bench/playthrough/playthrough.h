#pragma once
// What both play-through benchmarks start with: the game's options (the built assets unless
// --assets is given; seed 1 unless --seed is, so runs compare) and the script to play; and how
// they play it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "frost/director.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/ScriptDriver.h"

inline bool preparePlaythrough(std::vector<std::string> args, const std::string& script,
                               Options& options, std::vector<ScriptCommand>& commands,
                               std::string* error) {
    if (std::find(args.begin(), args.end(), "--assets") == args.end()) {
        args.push_back("--assets");
        args.push_back(BENCH_ASSET_DIR);
    }
    if (!parseOptions(args, options, error)) return false;
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        *error = "cannot read script " + script;
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!parseScript(text, commands, error)) return false;
    if (!options.seedGiven) {
        options.seedGiven = true;
        options.seed = 1;
    }
    return true;
}

// Plays the script as the game would (leaving and coming back to the screen reach the app;
// shots are skipped: they would only cost the frames time).
inline bool playScript(AppDelegate* app, const std::vector<ScriptCommand>& commands, std::string* error) {
    ScriptDriver::Hooks hooks;
    hooks.background = [app] { app->applicationDidEnterBackground(); };
    hooks.foreground = [app] { app->applicationWillEnterForeground(); };
    hooks.shot = [](const std::string&, std::string*) { return true; };
    ScriptDriver driver(frost::Director::instance(), hooks);
    return driver.run(commands, error);
}
