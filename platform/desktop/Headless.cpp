#include "platform/desktop/Headless.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/AppDelegate.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/texture.h"
#include "frost/trace.h"
#include "headless/HeadlessAudio.h"
#include "platform/desktop/Launch.h"
#include "platform/desktop/ScriptDriver.h"
#include "sdl/SoftwareCanvas.h"
#include "sdl/SoundCheck.h"

namespace {

// Reads the whole script, up to kMaxScriptBytes; *tooLong when there is more (an endless input is
// refused once it has given that much, not read until memory runs out).
bool readScript(const std::string& name, std::string& out, bool* tooLong) {
    // A read error (a directory, a device gone away, standard input closed) must not pass for
    // an empty script.
    *tooLong = false;
    std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    std::size_t n;
    errno = 0;
    while (out.size() <= kMaxScriptBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    const bool ok = !std::ferror(f);
    const int err = errno;
    if (f != stdin) std::fclose(f);
    errno = err;
    *tooLong = ok && out.size() > kMaxScriptBytes;
    return ok && !*tooLong;
}

// Where writing `path` lands: its folder's real path with its own name, and, when it is a link,
// what the link leads to. Empty when its folder does not exist.
std::vector<std::string> writeTargets(const std::string& path) {
    std::vector<std::string> targets;
    char buf[PATH_MAX];
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    if (::realpath(dir.c_str(), buf))
        targets.push_back(std::string(buf) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1));
    if (::realpath(path.c_str(), buf)) targets.push_back(buf);
    return targets;
}

// Whether writing `path` would write into the folder `dir` or below it.
bool insideFolder(const std::string& path, const std::string& dir) {
    char buf[PATH_MAX];
    if (!::realpath(dir.c_str(), buf)) return false;
    const std::string folder = buf;
    for (const std::string& target : writeTargets(path)) {
        if (target.size() > folder.size() && target.compare(0, folder.size(), folder) == 0 &&
            (folder == "/" || target[folder.size()] == '/'))
            return true;
    }
    return false;
}

// Whether two names are one file (links included); false when either does not exist yet.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Lines from standard input, each run as soon as it has come (a line is at most this long).
constexpr std::size_t kMaxLine = 64 * 1024;

bool runInteractive(ScriptDriver& driver, std::string* error) {
    auto& director = frost::Director::instance();
    std::string line;
    for (int lineNo = 1;; ++lineNo) {
        line.clear();
        int c;
        while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
            if (line.size() == kMaxLine) {
                *error = "script line " + std::to_string(lineNo) + ": longer than " + std::to_string(kMaxLine) + " bytes";
                return false;
            }
            line += static_cast<char>(c);
        }
        if (c == EOF && line.empty()) {
            if (!std::ferror(stdin)) return true;
            *error = "cannot read the script from standard input";
            return false;
        }
        std::vector<ScriptCommand> commands;
        if (!parseScript(line, commands, error, lineNo) || !driver.run(commands, error)) return false;
        const bool quit = !commands.empty() && commands.front().kind == ScriptCommand::Quit;
        if (quit || c == EOF || director.hasEnded() || frost::Trace::instance().failed()) return true;
    }
}

// The current frame through the software renderer, one pixel a point.
bool shot(const std::string& file, std::string* error) {
    auto& director = frost::Director::instance();
    frost::DrawList list;
    director.buildDrawList(list);
    frost::Size points = director.getFrameSize();
    int w = static_cast<int>(std::lround(points.width)), h = static_cast<int>(std::lround(points.height));
    return frost::renderToPng(list, points, w, h, file, error);
}

}  // namespace

int runHeadless(const Options& options) {
    if (!options.script.empty() && options.script != "-" && !options.trace.empty() && options.trace != "-" &&
        (options.script == options.trace || sameFile(options.script, options.trace))) {
        std::fprintf(stderr, "snowbus: --trace %s is the script itself; writing the trace would destroy it\n",
                     options.trace.c_str());
        return 2;
    }
    // A reader that went away shows as a write error on the trace, reported below, rather than
    // a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // The trace is JSON: written over a picture or a sound, it would break the game for good.
    const std::string assets = options.assets.empty() ? desktop::defaultAssetDir() : options.assets;
    if (!options.trace.empty() && options.trace != "-" && insideFolder(options.trace, assets)) {
        std::fprintf(stderr,
                     "snowbus: --trace %s is inside the assets folder %s; a trace may not be "
                     "written among the game's files\n",
                     options.trace.c_str(), assets.c_str());
        return 2;
    }

    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string text, error;
        bool tooLong = false;
        if (!readScript(options.script, text, &tooLong)) {
            if (tooLong)
                std::fprintf(stderr, "snowbus: script %s is longer than %zu bytes (4 MB), the most a "
                                     "script may hold\n",
                             options.script.c_str(), kMaxScriptBytes);
            else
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
    // Nothing is heard or shown, but every sound and picture the game asks for is decoded, as
    // the window does: a broken file is reported in every run, shot or not.
    frost::SoundCheck sounds(&audio);
    frost::Audio::instance().setBackend(&sounds);
    frost::TextureCache::instance().setCheckOnLoad(true);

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
        if (!(options.interactive ? runInteractive(driver, &error) : driver.run(commands, &error))) {
            std::fprintf(stderr, "%s\n", error.c_str());
            code = 1;
        }
    }

    desktop::shutdown();
    const int traceError = frost::Trace::instance().error();
    frost::Trace::instance().open(nullptr);
    if (traceFile) {
        // Every line is flushed as it goes, so a full disk shows in the error flag, not at close.
        const int err = traceError;
        bool written = std::fflush(traceFile) == 0 && !std::ferror(traceFile);
        if (traceFile != stdout) written = std::fclose(traceFile) == 0 && written;
        if (!written) {
            std::fprintf(stderr, "snowbus: cannot write trace %s%s%s\n", options.trace.c_str(),
                         err ? ": " : "", err ? std::strerror(err) : "");
            code = 1;
        }
    }
    return code;
}
