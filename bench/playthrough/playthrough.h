#pragma once
// What both play-through benchmarks start with: the game's options (the built assets unless
// --assets is given; seed 1 unless --seed is, so runs compare) and the script to play; how they
// play it; and what both count in every frame: the screens its quads fill, and the sounds the
// game thread decodes itself. Include it in one file of a program (it stands in for one of
// SDL_mixer's functions).
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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

namespace playthrough {

// Screens of points the quads of a list cover, each clipped to the screen (overlaps counted
// each time: what a GPU fills, or Mesa's software GL).
inline double screensFilled(const frost::DrawList& list, frost::Size screen) {
    const auto& v = list.vertices();
    if (screen.width <= 0 || screen.height <= 0) return 0;
    double area = 0;
    for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
        // Corners around the quad (the list keeps them tl, bl, tr, br), clipped edge by edge.
        std::vector<std::pair<double, double>> poly = {
            {v[q].x, v[q].y}, {v[q + 2].x, v[q + 2].y}, {v[q + 3].x, v[q + 3].y}, {v[q + 1].x, v[q + 1].y}};
        const double limits[4] = {0, screen.width, 0, screen.height};
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            const bool isX = edge < 2, isMax = edge % 2 == 1;
            const double lim = limits[edge];
            auto inside = [&](const std::pair<double, double>& p) {
                const double c = isX ? p.first : p.second;
                return isMax ? c <= lim : c >= lim;
            };
            std::vector<std::pair<double, double>> out;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const auto& a = poly[i];
                const auto& b = poly[(i + 1) % poly.size()];
                if (inside(a)) out.push_back(a);
                if (inside(a) != inside(b)) {
                    const double ca = isX ? a.first : a.second, cb = isX ? b.first : b.second;
                    const double t = (lim - ca) / (cb - ca);
                    out.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
                }
            }
            poly.swap(out);
        }
        double twice = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            twice += a.first * b.second - b.first * a.second;
        }
        area += std::fabs(twice) / 2;
    }
    return area / (static_cast<double>(screen.width) * screen.height);
}

// Sound files the game thread decoded itself (a first play not made ready ahead), and those the
// other threads did, counted by standing in for SDL_mixer's loader.
inline std::thread::id& gameThread() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
inline std::atomic<long>& decodesHere() {
    static std::atomic<long> n{0};
    return n;
}
inline std::atomic<long>& decodesElsewhere() {
    static std::atomic<long> n{0};
    return n;
}

}  // namespace playthrough

extern "C" Mix_Chunk* Mix_LoadWAV(const char* file) {
    using Load = Mix_Chunk* (*)(const char*);
    static const Load real = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "Mix_LoadWAV"));
    ++(std::this_thread::get_id() == playthrough::gameThread() ? playthrough::decodesHere() : playthrough::decodesElsewhere());
    return real ? real(file) : nullptr;
}
