/*
 * Prepares the engine for a desktop run and takes it down again. The steps build on one another:
 * configureEngine sets the size, asset directory and seed, makeApp installs the routes and creates
 * the delegate, and launch attaches the view and the host before the game starts. shutdown then
 * resets the director and detaches the sound backend.
 */
#include "platform/desktop/Launch.h"

#include <unistd.h>

#include <chrono>
#include <climits>

#include "app/EntryPoint.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/files.h"
#include "frost/random.h"
#include "game/Routes.h"
#include "platform/desktop/DesktopHost.h"

namespace desktop {

std::string defaultAssetDir() {
    char buf[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "assets";
    std::string exe(buf, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "assets" : exe.substr(0, slash) + "/assets";
}

void configureEngine(const Options& options) {
    auto& director = frost::Director::instance();
    frost::Size size(static_cast<float>(options.width), static_cast<float>(options.height));
    director.setWinSize(size);
    director.setVisibleRect({0, 0}, size);
    frost::Files::instance().setAssetDir(options.assets.empty() ? defaultAssetDir() : options.assets);
    if (options.seedGiven) {
        frost::seedRandom(options.seed);
    } else {
        auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        // Folds the upper half of the tick count into the lower 32 bits and mixes in the process
        // id, so two processes started on the same tick get different seeds.
        frost::seedRandom(static_cast<uint32_t>(ticks ^ (ticks >> 32) ^ getpid()));
    }
}

AppDelegate* makeApp() {
    game::installRoutes();
    AppDelegate* app = app::nativeEntryPoint("main");
    app->initGLContextAttrs();
    return app;
}

bool launch(AppDelegate& app, bool headless) {
    auto& director = frost::Director::instance();
    director.setGLView(frost::GLView::create("Snow Bus"));
    installDesktopHost(headless);
    return app.applicationDidFinishLaunching();
}

void shutdown() {
    frost::Director::instance().reset();
    frost::Audio::instance().setBackend(nullptr);
}

}  // namespace desktop
