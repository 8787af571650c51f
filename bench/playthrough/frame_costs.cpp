// frame_costs: plays a script in the game's window (SDL's GL renderer; under Xvfb that is Mesa's
// software GL) with sound through SDL_mixer into its dummy driver, as a player's frames go, and
// reports what each frame costs.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rel/bench/frame_costs [--script FILE] [--size WxH]
//       [--assets DIR] [--draw-all]
//   xvfb-run -a -s "-screen 0 1280x1024x24" valgrind --tool=callgrind --separate-threads=yes
//       --dump-line=no --collect-atstart=yes --smc-check=all-non-file
//       --callgrind-out-file=/tmp/fc/cg.out build/rel/bench/frame_costs ... > /tmp/fc/frames.txt
//   bench/playthrough/callgrind_frames.py /tmp/fc      (instruction counts from the dumps)
//   FRAME_COSTS_QUADS=4220,10874 ...   (the quads of those frames, in drawing order: texture, what
//                                       each fills, and the texel at its middle, on stderr)
//
// A frame is two parts: "update" (input, timers, actions, particles, preloading and uploading,
// building the draw list) and "draw" (the renderer and the present); after it, as in the window,
// "idle" (copies of pictures made and let go of between frames). Natively each part is timed;
// under callgrind the program marks each part with a stats dump, so the helper script can give
// exact instruction counts of the game thread (the decoding threads and the GL driver's threads
// are counted apart).
//
// Frames are paced at 60 Hz of real time, as in a window, so the decoding threads get the time
// they would have in the game. Under valgrind the uploads' time budget is lifted (the pixel
// budget still holds), and each frame waits for the decoding threads for up to the share of a
// frame they have in the game, so pictures and sounds are ready on the frames they are in the game.
//
// Drawing a frame through Mesa's software GL is slow under callgrind, so by default only the
// frames that matter are drawn: a scene's first drawn frame and the frame after it, every frame
// that shows a picture for the first time (a new animation frame) and every frame a particle
// burst starts in ("burst"), each with the frame after it. --draw-all draws every frame. The
// figures of the draw list (quads, draw calls, screens filled) are those of every frame.
//
// Printed, one line a frame (the header names the columns): frame number, scene, update ns, draw
// ns (or -), quads, draw calls (the list's batches, one call each on a GPU renderer), runs of
// distinct textures among the quads on screen, pictures still on their way to the renderer,
// particle systems being updated, upload calls and the pixels they took, sound files the game
// thread decoded itself, screens filled, and a note ("first" for a scene's first drawn frame,
// "new-picture" for a frame showing a picture for the first time, "burst").
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FRAME_MARK(label) CALLGRIND_DUMP_STATS_AT(label)
#define SLOWED_DOWN() RUNNING_ON_VALGRIND
#else
#define FRAME_MARK(label) ((void)(label))
#define SLOWED_DOWN() 0
#endif

#include "app/AppDelegate.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/log.h"
#include "frost/particles.h"
#include "frost/scene.h"
#include "frost/texture.h"
#include "platform/desktop/Launch.h"
#include "playthrough.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs of consecutive quads with one texture and blend among those that show on screen.
int onScreenRuns(const frost::DrawList& list, frost::Size screen) {
    const auto& v = list.vertices();
    int runs = 0;
    const frost::Texture* last = nullptr;
    frost::BlendFunc lastBlend{-1, -1};
    for (const frost::DrawBatch& b : list.batches()) {
        const auto& idx = list.indices();
        for (uint32_t i = b.firstIndex; i + 5 < b.firstIndex + b.indexCount + 1 && i < idx.size(); i += 6) {
            const frost::Vertex* q = &v[static_cast<std::size_t>(idx[i])];
            float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
            for (int k = 1; k < 4; ++k) {
                x0 = std::min(x0, q[k].x), x1 = std::max(x1, q[k].x);
                y0 = std::min(y0, q[k].y), y1 = std::max(y1, q[k].y);
            }
            const bool shows = x1 > 0 && x0 < screen.width && y1 > 0 && y0 < screen.height && x1 > x0 && y1 > y0 &&
                               (q[0].a | q[1].a | q[2].a | q[3].a) != 0;
            if (!shows) continue;
            if (runs == 0 || b.texture != last || !(b.blend == lastBlend)) ++runs;
            last = b.texture;
            lastBlend = b.blend;
        }
    }
    return runs;
}

// The game's renderer for the run: the window's, drawing and presenting only the frames asked for.
class MeasuringRenderer : public frost::Renderer {
public:
    MeasuringRenderer(frost::SdlWindow& window, bool drawAll) : window_(window), drawAll_(drawAll) {}

    void render(const frost::DrawList& list, frost::Size points) override {
        const auto now = Clock::now();
        frost::Director& d = frost::Director::instance();
        const unsigned long long f = d.frameCount();
        char label[64];
        std::snprintf(label, sizeof label, "update %llu", f);
        FRAME_MARK(label);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }

        // Which scene this frame shows: the old one during the first half of a fade.
        frost::Scene* shown = d.isFading() && d.fadeProgress() < 0.5f ? d.getOutgoingScene() : d.getRunningScene();
        std::string note;
        bool newPicture = false;
        for (const frost::DrawBatch& b : list.batches())
            if (b.texture && drawnTextures_.insert(b.texture->id()).second) newPicture = true;
        if (shown != firstShown_) {
            firstShown_ = shown;
            note = "first";
        } else if (newPicture) {
            note = "new-picture";
        }
        // A burst starting (one more particle system to update than last frame) is drawn too.
        const std::size_t systems = frost::ParticleSystem::liveSystemCount();
        if (note.empty() && systems > systems_) note = "burst";
        systems_ = systems;
        const bool draw = drawAll_ || !note.empty() || drawNext_;
        drawNext_ = !note.empty();
        long long drawNs = -1;
        if (draw) {
            const auto t0 = Clock::now();
            window_.renderer()->render(list, points);
            SDL_RenderPresent(SDL_GetRenderer(window_.window()));
            drawNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
            std::snprintf(label, sizeof label, "draw %llu", f);
            FRAME_MARK(label);
        }
        // As the window does after its present: copies made and let go of between frames.
        d.idle();
        std::snprintf(label, sizeof label, "idle %llu", f);
        FRAME_MARK(label);
        if (quadsOf_.count(f)) {
            // What the frame fills, quad by quad: its texture, the screens it covers, its
            // opacity and its first corner.
            for (const frost::DrawBatch& b : list.batches())
                for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 6) {
                    const frost::Vertex* q = &list.vertices()[static_cast<std::size_t>(list.indices()[i])];
                    frost::DrawList one;
                    one.addQuad(b.texture, b.blend, q);
                    const int tw = b.texture ? b.texture->width() : 0, th = b.texture ? b.texture->height() : 0;
                    std::fprintf(stderr, "frame %llu quad %s %.3f alpha %d at %.0f,%.0f texel %.0f,%.0f\n", f,
                                 b.texture ? b.texture->file().c_str() : "-", playthrough::screensFilled(one, points),
                                 q[0].a, q[0].x, q[0].y, (q[0].u + q[3].u) / 2 * tw, (q[0].v + q[3].v) / 2 * th);
                }
        }
        const long decodes = playthrough::decodesHere().load();
        const long long updateNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - frameStart_).count();
        std::printf("%llu %s %lld %lld %zu %zu %d %zu %zu %d %ld %ld %.3f %s\n", f, shown ? shown->traceName().c_str() : "-",
                    updateNs, drawNs, list.quadCount(), list.batches().size(), onScreenRuns(list, points),
                    d.preloadsPending(), frost::ParticleSystem::liveSystemCount(), uploads_, uploadPixels_,
                    decodes - decodesBefore_, playthrough::screensFilled(list, points), note.empty() ? "-" : note.c_str());
        decodesBefore_ = decodes;
        uploads_ = 0;
        uploadPixels_ = 0;
        // Paced like a window at 60 Hz, so the decoding threads get the time they have in a game.
        next_ = std::max(next_ + std::chrono::microseconds(16667), Clock::now() - std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next_);
        // Valgrind runs one thread at a time, and while the game thread can run, idle-class
        // decoding threads get no turn: a frame here takes far longer than 1/60 s, so the pacing
        // above leaves them none. They get what a 60 Hz frame leaves them in the game (about
        // fifty times 1/60 s under valgrind's slowdown), or until they have nothing to do.
        if (SLOWED_DOWN())
            for (const auto until = Clock::now() + std::chrono::milliseconds(800);
                 d.preloadDecodersBusy() && Clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The bench's own work since the draw (its figures, the pacing) is a part of its own.
        std::snprintf(label, sizeof label, "bench %llu", f);
        FRAME_MARK(label);
        frameStart_ = Clock::now();
    }
    void textureReleased(const frost::Texture* tex) override {
        drawnTextures_.erase(tex->id());
        window_.renderer()->textureReleased(tex);
    }
    bool upload(const frost::Texture* tex) override {
        ++uploads_;
        uploadPixels_ += static_cast<long>(tex->width()) * tex->height();
        return window_.renderer()->upload(tex);
    }
    bool uploadsInParts() const override { return window_.renderer()->uploadsInParts(); }
    bool makingCostsItsArea() const override { return window_.renderer()->makingCostsItsArea(); }
    bool uploadRows(const frost::Texture* tex, int from, int to) override {
        ++uploads_;
        uploadPixels_ += static_cast<long>(tex->width()) * (std::min(to, tex->height()) - from);
        return window_.renderer()->uploadRows(tex, from, to);
    }
    bool hasCopy(const frost::Texture* tex) const override { return window_.renderer()->hasCopy(tex); }
    int lastDrawCalls() const override { return window_.renderer()->lastDrawCalls(); }
    bool prepareCopy(const frost::Texture* tex) override { return window_.renderer()->prepareCopy(tex); }
    void idle() override { window_.renderer()->idle(); }
    void startFrame() { frameStart_ = next_ = Clock::now(); }
    std::set<unsigned long long> quadsOf_;  // frames whose quads go to stderr

private:
    frost::SdlWindow& window_;
    bool drawAll_;
    std::set<unsigned> drawnTextures_;
    const frost::Scene* firstShown_ = nullptr;
    bool drawNext_ = false;
    std::size_t systems_ = 0;
    int uploads_ = 0;
    long uploadPixels_ = 0;
    long decodesBefore_ = 0;
    Clock::time_point frameStart_ = Clock::now(), next_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    playthrough::gameThread();  // this one
    std::vector<std::string> args;
    bool drawAll = false;
    std::string script = BENCH_DEFAULT_SCRIPT;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--draw-all") {
            drawAll = true;
        } else if (a == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else {
            args.push_back(a);
        }
    }
    Options options;
    std::string error;
    std::vector<ScriptCommand> commands;
    if (!preparePlaythrough(args, script, options, commands, &error)) {
        std::fprintf(stderr, "frame_costs: %s (script %s)\n", error.c_str(), script.c_str());
        return 1;
    }
    // Sounds are decoded and mixed as in the game, into no device.
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The bench keeps its own 60 Hz pace (see window_costs).
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    frost::setLogSink([](const std::string&) {});
    desktop::configureEngine(options);
    AppDelegate* app = desktop::makeApp();
    frost::SdlWindow window;
    frost::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    if (!window.open(config, &error)) {
        std::fprintf(stderr, "frame_costs: %s\n", error.c_str());
        return 1;
    }
    frost::SdlAudio audio;
    audio.open();
    frost::Audio::instance().setBackend(&audio);

    MeasuringRenderer renderer(window, drawAll);
    if (const char* frames = std::getenv("FRAME_COSTS_QUADS"))
        for (const char* p = frames; *p;) {
            char* end = nullptr;
            renderer.quadsOf_.insert(std::strtoull(p, &end, 10));
            p = *end ? end + 1 : end;
        }
    frost::Director::instance().setRenderer(&renderer);
    // Under valgrind a frame's 3 ms of uploading would be a fiftieth of what it is in the game,
    // and pictures would come frames late; the budget in pixels alone paces them then.
    if (SLOWED_DOWN()) frost::Director::instance().setUploadTimeBudget(1.0);
    std::printf("# frame scene update_ns draw_ns quads draw_calls onscreen_runs preloads_pending "
                "live_particle_systems uploads upload_px decodes_here screens_filled note\n");
    FRAME_MARK("start");
    const auto t0 = Clock::now();
    if (!desktop::launch(*app, false)) {
        std::fprintf(stderr, "frame_costs: the game failed to start\n");
        return 1;
    }
    std::printf("# launch_ns %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
    FRAME_MARK("launch");
    renderer.startFrame();
    const bool ok = playScript(app, commands, &error);
    if (!ok) std::fprintf(stderr, "frame_costs: %s\n", error.c_str());
    std::printf("# sound files decoded: %ld on the game thread, %ld on other threads\n",
                playthrough::decodesHere().load(), playthrough::decodesElsewhere().load());
    desktop::shutdown();
    frost::Director::instance().setRenderer(nullptr);
    audio.close();
    window.close();
    SDL_Quit();
    return ok ? 0 : 1;
}
