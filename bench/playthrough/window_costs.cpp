// window_costs: plays a script in a real window (the GPU renderer; under Xvfb that is Mesa's)
// at 60 frames a second and reports the game thread's frame times and the memory of the run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rel/bench/window_costs [--script FILE] [--size WxH]
//
// Each frame: the game's frame (input, timers, actions, particles, preloading,
// drawing), window events and the present, timed on the game thread (the part before drawing
// apart); then a sleep to the next 1/60 s. Printed
// at the end: start (program start) to the first frame on screen, the median, 99th percentile
// and longest frame with its scene, peak resident memory, the resident memory once the window
// and the GL driver were up (before any picture), and the most picture memory the renderer held
// at once (the driver keeps those copies; on Mesa's software GL they are in this process), the
// resident memory and heap at the end of each scene (with the renderer's copies and the decoded
// sounds in it); with WINDOW_COSTS_FRAMES=FILE every
// frame's figures in FILE, and with WINDOW_COSTS_UPLOADS=FILE every upload and what it took.
// An upload's time on the CPU is given beside it: one that took much longer than its CPU time
// was waiting, off the CPU, for something another thread held. Also per frame, summed up at the
// end: upload calls, the sound files the game thread decoded itself, the screens of pixels its
// quads fill and its draw calls; and the times the game thread gave up the CPU before drawing.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#include <time.h>
#endif

#include "app/AppDelegate.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/log.h"
#include "frost/scene.h"
#include "frost/texture.h"
#include "platform/desktop/Launch.h"
#include "playthrough.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The calling thread's CPU time in ms, and the times it gave the CPU up to wait (0 where the
// system cannot tell).
struct ThreadUse {
    double cpuMs = 0;
    long waits = 0;
    static ThreadUse now() {
        ThreadUse u;
#if defined(__linux__)
        timespec t{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) u.cpuMs = t.tv_sec * 1e3 + t.tv_nsec / 1e6;
        rusage r{};
        if (getrusage(RUSAGE_THREAD, &r) == 0) u.waits = r.ru_nvcsw;
#endif
        return u;
    }
};

// "VmRSS" or "VmHWM" of this process, in MB.
double statusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
    return 0;
}

// Heap the program holds (malloc'd and not freed), in MB; 0 where the C library cannot tell.
double heapMb() {
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

struct Frame {
    double ms, updateMs, uploadMs, presentMs, rssMb, heapMb;
    int released;  // pictures the renderer let go of in the frame
    std::size_t pending;  // pictures still on their way after it
    unsigned long long f;
    std::string scene;
    double drawMs;  // handing the frame's draw list to the renderer, before the present
    int uploads, drawCalls;
    long decodes;   // sound files the game thread decoded
    double filled;  // screens of pixels the quads cover
    long waits;     // times the game thread gave up the CPU before drawing (it slept on something)
    bool fading;
    double copiesMb, spareMb, soundMb, preloadMb;  // what the renderer's copies, its spare ones, the
                                                   // decoded sounds and the preloader's pixels hold
};

const frost::SdlAudio* gAudio = nullptr;
constexpr double kMb = 1024.0 * 1024.0;

// The window's renderer, with the present and the timing around it.
class TimedRenderer : public frost::Renderer {
public:
    explicit TimedRenderer(frost::SdlWindow& w) : window_(w) {}
    void render(const frost::DrawList& list, frost::Size points) override {
        const double updateMs = msSince(frameStart_);
        const long waits = ThreadUse::now().waits - frameUse_.waits;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        frost::Renderer* r = window_.renderer();
        const Clock::time_point drawStart = Clock::now();
        r->render(list, points);
        const double drawMs = msSince(drawStart);
        for (const frost::DrawBatch& b : list.batches())
            if (b.texture && !held_.count(b.texture->id())) hold(b.texture);
        const Clock::time_point presentStart = Clock::now();
        SDL_RenderPresent(SDL_GetRenderer(window_.window()));
        const double presentMs = msSince(presentStart);
        const double frameMs = msSince(frameStart_);
        // As the window does, after its present (timed apart: it is not the frame's).
        const Clock::time_point idleStart = Clock::now();
        frost::Director::instance().idle();
        idleMs_ = std::max(idleMs_, msSince(idleStart));
        if (firstFrameMs_ < 0) firstFrameMs_ = msSince(kStart) - msSince(idleStart);
        frost::Director& d = frost::Director::instance();
        frost::Scene* shown = d.isFading() && d.fadeProgress() < 0.5f ? d.getOutgoingScene() : d.getRunningScene();
        const long decodes = playthrough::decodesHere().load();
        frames_.push_back({frameMs, updateMs, uploadMs_, presentMs, statusMb("VmRSS:"), heapMb(), released_,
                           d.preloadsPending() - d.preloadsHeldBack(), d.frameCount(), shown ? shown->traceName() : "-", drawMs, uploadCalls_,
                           r->lastDrawCalls(), decodes - decodesBefore_, playthrough::screensFilled(list, points), waits,
                           d.isFading(), pictureBytes_ / kMb, window_.renderer()->sparePixels() * 4.0 / kMb,
                           gAudio ? gAudio->chunks().bytes() / kMb : 0.0, d.preloadPixelBytes() / kMb});
        if (pagesOut_) {
            std::fprintf(pagesOut_, "%llu", d.frameCount());
            for (const auto& n : names_) std::fprintf(pagesOut_, " %s", n.second.c_str());
            std::fprintf(pagesOut_, "\n");
        }
        decodesBefore_ = decodes;
        released_ = 0;
        uploadMs_ = 0;
        uploadCalls_ = 0;
        peakPictureBytes_ = std::max(peakPictureBytes_, pictureBytes_);
        next_ = std::max(next_ + std::chrono::microseconds(16667), Clock::now() - std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next_);
        frameStart_ = Clock::now();
        frameUse_ = ThreadUse::now();
    }
    void textureReleased(const frost::Texture* tex) override {
        ++released_;
        auto it = held_.find(tex->id());
        if (it != held_.end()) {
            pictureBytes_ -= it->second;
            held_.erase(it);
            names_.erase(tex->id());
        }
        window_.renderer()->textureReleased(tex);
    }
    bool upload(const frost::Texture* tex) override {
        const Clock::time_point start = Clock::now();
        const ThreadUse before = ThreadUse::now();
        const bool ok = window_.renderer()->upload(tex);
        noteUpload(tex, 0, tex->height(), msSince(start), before);
        if (ok && !held_.count(tex->id())) hold(tex);
        return ok;
    }
    bool uploadsInParts() const override { return window_.renderer()->uploadsInParts(); }
    bool makingCostsItsArea() const override { return window_.renderer()->makingCostsItsArea(); }
    bool uploadRows(const frost::Texture* tex, int from, int to) override {
        const Clock::time_point start = Clock::now();
        const ThreadUse before = ThreadUse::now();
        const bool whole = window_.renderer()->uploadRows(tex, from, to);
        noteUpload(tex, from, to, msSince(start), before);
        if (whole && !held_.count(tex->id())) hold(tex);
        return whole;
    }
    bool hasCopy(const frost::Texture* tex) const override { return window_.renderer()->hasCopy(tex); }
    bool prepareCopy(const frost::Texture* tex) override { return window_.renderer()->prepareCopy(tex); }
    void idle() override { window_.renderer()->idle(); }
    void startFrame() { frameStart_ = next_ = Clock::now(); }
    FILE* pagesOut_ = nullptr;  // WINDOW_COSTS_COPIES: every frame's copies held, by file
    double idleMs_ = 0;  // the longest time between frames making and letting go of copies

    // One upload call: the frame, the picture, its rows and what the call took, of it on the
    // CPU, and the times it waited off the CPU.
    struct Upload {
        unsigned long long f;
        std::string file;
        int width, height, from, to;
        double ms, cpuMs;
        long waits;
    };

    std::vector<Frame> frames_;
    std::vector<Upload> uploads_;
    double firstFrameMs_ = -1;
    double peakPictureBytes_ = 0;

private:
    void noteUpload(const frost::Texture* tex, int from, int to, double ms, const ThreadUse& before) {
        const ThreadUse after = ThreadUse::now();
        uploadMs_ += ms;
        ++uploadCalls_;
        uploads_.push_back({frost::Director::instance().frameCount(), tex->file(), tex->width(), tex->height(), from,
                            std::min(to, tex->height()), ms, after.cpuMs - before.cpuMs, after.waits - before.waits});
    }
    void hold(const frost::Texture* tex) {
        const double bytes = 4.0 * tex->width() * tex->height();
        held_[tex->id()] = bytes;
        names_[tex->id()] = tex->file();
        pictureBytes_ += bytes;
    }
    frost::SdlWindow& window_;
    std::map<unsigned, double> held_;
    std::map<unsigned, std::string> names_;  // the file of each copy held
    double pictureBytes_ = 0;
    int released_ = 0;
    double uploadMs_ = 0;
    int uploadCalls_ = 0;
    long decodesBefore_ = 0;
    ThreadUse frameUse_ = ThreadUse::now();
    Clock::time_point frameStart_ = Clock::now(), next_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    playthrough::gameThread();  // this one
    const double rssAtStart = statusMb("VmRSS:");
    std::vector<std::string> args;
    std::string script = BENCH_DEFAULT_SCRIPT;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--script" && i + 1 < argc)
            script = argv[++i];
        else
            args.push_back(a);
    }
    Options options;
    std::string error;
    std::vector<ScriptCommand> commands;
    if (!preparePlaythrough(args, script, options, commands, &error)) {
        std::fprintf(stderr, "window_costs: %s (script %s)\n", error.c_str(), script.c_str());
        return 1;
    }
    // Sounds are loaded and mixed as in the game, into no device.
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The bench keeps its own 60 Hz pace. Where the driver cannot wait for the display (Mesa
    // under Xvfb), SDL waits in the present on a second 60 Hz clock of its own instead; the two
    // drift against each other, and the wait, up to a whole frame of idling, would be counted
    // as the frame's work. SDL_RENDER_VSYNC=1 in the environment measures with it all the same.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    frost::setLogSink([](const std::string&) {});
    desktop::configureEngine(options);
    AppDelegate* app = desktop::makeApp();
    frost::SdlWindow window;
    frost::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    if (!window.open(config, &error)) {
        std::fprintf(stderr, "window_costs: %s\n", error.c_str());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(SDL_GetRenderer(window.window()), &info);
    frost::SdlAudio audio;
    audio.open();
    frost::Audio::instance().setBackend(&audio);
    gAudio = &audio;
    const double rssWindow = statusMb("VmRSS:");

    TimedRenderer renderer(window);
    if (const char* path = std::getenv("WINDOW_COSTS_COPIES")) renderer.pagesOut_ = std::fopen(path, "w");
    frost::Director::instance().setRenderer(&renderer);
    if (!desktop::launch(*app, false)) {
        std::fprintf(stderr, "window_costs: the game failed to start\n");
        return 1;
    }
    renderer.startFrame();
    const bool ok = playScript(app, commands, &error);
    const double peak = statusMb("VmHWM:");
    if (renderer.pagesOut_) std::fclose(renderer.pagesOut_);
    desktop::shutdown();
    frost::Director::instance().setRenderer(nullptr);
    gAudio = nullptr;
    audio.close();
    window.close();
    SDL_Quit();
    if (!ok) std::fprintf(stderr, "window_costs: %s\n", error.c_str());

    std::vector<Frame> frames = renderer.frames_;
    if (frames.empty()) return 1;
    std::vector<double> ms, ums;
    for (const Frame& f : frames) ms.push_back(f.ms), ums.push_back(f.updateMs);
    std::sort(ms.begin(), ms.end());
    std::sort(ums.begin(), ums.end());
    const Frame worst = *std::max_element(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
    std::printf("renderer: %s\n", info.name ? info.name : "?");
    std::printf("frames: %zu\n", frames.size());
    std::printf("start to first frame on screen: %.0f ms\n", renderer.firstFrameMs_);
    std::printf("game thread frame: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms (frame %llu, %s)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], worst.ms, worst.f, worst.scene.c_str());
    std::printf("of which before drawing (input, timers, actions, particles, preloading, uploads): median %.2f ms, "
                "99th percentile %.2f ms, longest %.2f ms\n",
                ums[ums.size() / 2], ums[ums.size() * 99 / 100], ums.back());
    std::printf("longest time between frames making and letting go of copies: %.2f ms\n", renderer.idleMs_);
    std::printf("frames over 16.7 ms: %ld\n", static_cast<long>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.7; })));
    std::printf("resident memory: %.0f MB at start, %.0f MB with the window and GL up, peak %.0f MB\n", rssAtStart,
                rssWindow, peak);
    std::printf("most picture memory held by the renderer at once: %.0f MB\n", renderer.peakPictureBytes_ / (1024.0 * 1024.0));
    const Frame fattest = *std::max_element(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.rssMb < b.rssMb; });
    std::printf("most resident at a frame's end: %.0f MB (frame %llu, %s; heap held then %.0f MB: copies %.0f MB, spare "
                "copies %.0f MB, sounds %.0f MB, preloader's pixels %.0f MB)\n",
                fattest.rssMb, fattest.f, fattest.scene.c_str(), fattest.heapMb, fattest.copiesMb, fattest.spareMb,
                fattest.soundMb, fattest.preloadMb);
    // Each scene's last frame before the next one shows: what it leaves resident.
    std::printf("\nresident memory and heap at the end of each scene shown:\n");
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i + 1 == frames.size() || frames[i + 1].scene != frames[i].scene)
            std::printf("  frame %6llu %-16s resident %4.0f MB, heap %4.0f MB (copies %2.0f, sounds %2.0f)\n", frames[i].f,
                        frames[i].scene.c_str(), frames[i].rssMb, frames[i].heapMb, frames[i].copiesMb, frames[i].soundMb);
    // A scene shows from the middle of its fade: what it still lacked then shows up late (those
    // held back until the fade's end, not drawn at first, are not counted).
    std::printf("\npictures still on their way when each scene first shows:");
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i == 0 || frames[i - 1].scene != frames[i].scene)
            std::printf(" %s %zu;", frames[i].scene.c_str(), frames[i].pending);
    std::printf("\n");
    if (const char* all = std::getenv("WINDOW_COSTS_FRAMES")) {
        // Every frame, for a closer look: frame scene ms before-drawing-ms uploading-ms present-ms resident-MB heap-MB
        // pictures-let-go drawing-ms uploads draw-calls sound-decodes screens-filled waits-before-drawing
        // copies-MB spare-copies-MB sounds-MB preloader-pixels-MB.
        if (FILE* out = std::fopen(all, "w")) {
            for (const Frame& f : frames)
                std::fprintf(out, "%llu %s %.3f %.3f %.3f %.3f %.1f %.1f %d %.3f %d %d %ld %.3f %ld %.1f %.1f %.1f %.1f\n",
                             f.f, f.scene.c_str(), f.ms, f.updateMs, f.uploadMs, f.presentMs, f.rssMb, f.heapMb, f.released,
                             f.drawMs, f.uploads, f.drawCalls, f.decodes, f.filled, f.waits, f.copiesMb, f.spareMb, f.soundMb,
                             f.preloadMb);
            std::fclose(out);
        }
    }
    if (const char* path = std::getenv("WINDOW_COSTS_UPLOADS")) {
        // Every upload call: frame picture width height first-row end-row ms cpu-ms waits.
        if (FILE* out = std::fopen(path, "w")) {
            for (const auto& u : renderer.uploads_)
                std::fprintf(out, "%llu %s %d %d %d %d %.3f %.3f %ld\n", u.f, u.file.c_str(), u.width, u.height, u.from,
                             u.to, u.ms, u.cpuMs, u.waits);
            std::fclose(out);
        }
    }
    // Uploads that spent a millisecond or more off the CPU, waiting.
    {
        int waited = 0;
        double offMs = 0;
        const TimedRenderer::Upload* worst = nullptr;
        for (const auto& u : renderer.uploads_) {
            const double off = u.ms - u.cpuMs;
            if (u.waits == 0 || off < 1.0) continue;
            ++waited;
            offMs += off;
            if (!worst || off > worst->ms - worst->cpuMs) worst = &u;
        }
        std::printf("uploads that waited off the CPU for 1 ms or more: %d of %zu, %.1f ms in all", waited,
                    renderer.uploads_.size(), offMs);
        if (worst)
            std::printf("; the longest %.2f ms of %.2f ms (frame %llu, %s)", worst->ms - worst->cpuMs, worst->ms, worst->f,
                        worst->file.c_str());
        std::printf("\n");
    }
    // What each frame drew and did, over the run and per scene.
    {
        double filled = 0, mostFilled = 0;
        long decodes = 0, decodeFrames = 0, overFilled = 0, sleptFrames = 0;
        int mostCalls = 0;
        for (const Frame& f : frames) {
            filled += f.filled;
            mostFilled = std::max(mostFilled, f.filled);
            overFilled += f.filled > 2.5;
            decodes += f.decodes;
            decodeFrames += f.decodes > 0;
            mostCalls = std::max(mostCalls, f.drawCalls);
            sleptFrames += f.waits > 0;
        }
        std::printf("screens filled a frame: mean %.2f, most %.2f, frames over 2.5: %ld\n", filled / frames.size(),
                    mostFilled, overFilled);
        std::printf("draw calls a frame: most %d\n", mostCalls);
        std::printf("sound files decoded on the game thread: %ld in %ld frames (%ld on other threads)\n", decodes,
                    decodeFrames, playthrough::decodesElsewhere().load());
        std::printf("frames in which the game thread gave up the CPU before drawing: %ld\n", sleptFrames);
        // At rest: half a second or more of frames with the same draw calls, out of a fade.
        std::map<std::string, std::pair<int, int>> calls;  // scene: most at rest, most at all
        for (std::size_t i = 0, j = 0; i < frames.size(); i = j) {
            for (j = i; j < frames.size() && frames[j].scene == frames[i].scene && frames[j].drawCalls == frames[i].drawCalls &&
                        frames[j].fading == frames[i].fading;
                 ++j) {
            }
            auto& c = calls[frames[i].scene];
            c.second = std::max(c.second, frames[i].drawCalls);
            if (j - i >= 30 && !frames[i].fading) c.first = std::max(c.first, frames[i].drawCalls);
        }
        std::printf("draw calls per scene, most at rest (half a second unchanged, no fade) and most at all:");
        for (const auto& c : calls) std::printf(" %s %d/%d;", c.first.c_str(), c.second.first, c.second.second);
        std::printf("\n");
    }
    std::printf("\nlongest frames:\n");
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < 10 && i < frames.size(); ++i)
        std::printf("  %.2f ms (%.2f ms before drawing, %.2f of it uploading; %.2f ms drawing, %.2f ms in the present; "
                    "%d pictures let go) frame %llu %s\n",
                    frames[i].ms, frames[i].updateMs, frames[i].uploadMs, frames[i].drawMs, frames[i].presentMs,
                    frames[i].released, frames[i].f, frames[i].scene.c_str());
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.updateMs > b.updateMs; });
    std::printf("\nlongest parts before drawing:\n");
    for (std::size_t i = 0; i < 10 && i < frames.size(); ++i)
        std::printf("  %.2f ms (%.2f of it uploading) frame %llu %s\n", frames[i].updateMs, frames[i].uploadMs, frames[i].f,
                    frames[i].scene.c_str());
    return ok ? 0 : 1;
}
