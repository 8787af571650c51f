#include "platform/desktop/Headless.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <vector>

#include "app/AppDelegate.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/trace.h"
#include "headless/HeadlessAudio.h"
#include "platform/desktop/Launch.h"
#include "platform/desktop/ScriptDriver.h"
#include "sdl/SoftwareCanvas.h"

namespace {

bool readScript(const std::string& name, std::string& out) {
    if (name == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    // A read error (a directory, a device gone away) must not pass for an empty script.
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    const int err = errno;
    std::fclose(f);
    errno = err;
    return ok;
}

// The current frame through the software renderer, one pixel a point.
bool shot(const std::string& file, std::string* error) {
    auto& director = frost::Director::instance();
    frost::DrawList list;
    director.buildDrawList(list);
    frost::Size points = director.getVisibleSize();
    int w = static_cast<int>(std::lround(points.width)), h = static_cast<int>(std::lround(points.height));
    return frost::renderToPng(list, points, w, h, file, error);
}

}  // namespace

int runHeadless(const Options& options) {
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string text, error;
        if (!readScript(options.script, text)) {
            std::fprintf(stderr, "snowbus: cannot read script %s: %s\n", options.script.c_str(),
                         std::strerror(errno));
            return 1;
        }
        if (!parseScript(text, commands, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    std::FILE* traceFile = nullptr;
    if (options.trace == "-") {
        traceFile = stdout;
    } else if (!options.trace.empty()) {
        traceFile = std::fopen(options.trace.c_str(), "w");
        if (!traceFile) {
            std::fprintf(stderr, "snowbus: cannot write trace %s: %s\n", options.trace.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // Log lines go to stderr (and into the trace); stdout carries nothing but the trace.
    frost::Trace::instance().open(traceFile);

    desktop::configureEngine(options);
    frost::HeadlessAudio audio;
    if (options.mute) audio.setMuted(true);
    frost::Audio::instance().setBackend(&audio);

    AppDelegate* app = desktop::makeApp();
    int code = 0;
    if (!desktop::launch(*app, true)) {
        std::fprintf(stderr, "snowbus: the game failed to start\n");
        code = 1;
    } else {
        ScriptDriver::Hooks hooks;
        hooks.background = [app] { app->applicationDidEnterBackground(); };
        hooks.foreground = [app] { app->applicationWillEnterForeground(); };
        hooks.shot = shot;
        ScriptDriver driver(frost::Director::instance(), hooks);
        std::string error;
        if (!driver.run(commands, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            code = 1;
        }
    }

    desktop::shutdown();
    frost::Trace::instance().open(nullptr);
    if (traceFile) {
        // Every line is flushed as it goes, so a full disk shows in the error flag, not at close.
        bool written = std::fflush(traceFile) == 0 && !std::ferror(traceFile);
        if (traceFile != stdout) written = std::fclose(traceFile) == 0 && written;
        if (!written) {
            std::fprintf(stderr, "snowbus: cannot write trace %s\n", options.trace.c_str());
            code = 1;
        }
    }
    return code;
}
