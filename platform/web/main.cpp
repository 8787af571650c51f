// The game in a web page: WebGL through the GL ES 2 renderer, Web Audio, touch and mouse with one
// leading finger (frost/touch_lead.h), Escape and the browser's back gesture as the Back key, a
// hidden page as background. The page is the host: while it is hidden, held upright on a touch
// device or without its GL context, the game holds still and its sound is silent; a page loaded
// upright starts the game once turned, so the game's size is always a landscape one.
//
// Opened for testing on purpose, with "#test" at the end of its address, the page also reads
// developer parameters from its address: `seed=N` (the game's random seed), `fixed=1` (exactly
// 1/60 s a frame, as headless runs do), `hold=N` (the game stops after frame N and keeps showing
// it until snowbus.release()), `script=1` (no frame of its own: snowbus.script(text) plays a
// headless script in the desktop's script language, so a trace can be compared with the
// desktop's). Anywhere else they do nothing, and a game held by them says so on the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "app/AppDelegate.h"
#include "app/Downloads.h"
#include "app/EntryPoint.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/files.h"
#include "frost/log.h"
#include "frost/random.h"
#include "frost/touch_lead.h"
#include "frost/trace.h"
#include "game/Routes.h"
#include "gles2/Gles2Renderer.h"
#include "platform/desktop/ScriptDriver.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebPictures.h"

namespace {

struct Page {
    AppDelegate* app = nullptr;
    frost::Gles2Renderer renderer;
    web::WebAudio* audio = nullptr;
    frost::Size points{1024, 768};
    int canvasW = 0, canvasH = 0;  // the canvas's drawing buffer
    int pixelW = 0, pixelH = 0;    // the part of it drawn in
    double last = 0;
    bool fixedStep = false;
    unsigned long long holdAt = 0;  // 0: never
    bool background = false;
    bool ended = false;
    bool scripted = false;  // frames come from scripts only
    bool testing = false;   // opened with #test: the developer parameters count
    bool started = false;   // the game launched (a page loaded upright waits)
    bool upright = false;   // held upright on a touch device
    bool contextLost = false;
    bool heldDrawn = false;  // the frame a test holds at is on the canvas
    bool drawHeld = true;    // whether it is drawn at all
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double frameMs = 0;  // smoothed time the game's own work takes a frame (update and draw calls)
    double lastWorkMs = 0;  // the game's own work in the last frame
    // Where the last frame's work went, for the bench (snowbus_frame_part).
    double judgeMs = 0;
    frost::CopyingRenderer::Counts copiesBefore, copiesNow;
    long decodedBefore = 0, decodedNow = 0;
    double takingBefore = 0, takingNow = 0;
    // A scene change waiting for a piece of the game's files (app/Downloads.h): no frame runs
    // until it is in.
    std::string waitingFor;
    std::function<void()> afterWait;
    bool inScript = false;  // a script is being played: nothing can wait
    // Dynamic resolution: canvas pixels a CSS pixel, from the screen's density down to one,
    // lowered while frames keep missing their time and raised again when there is room.
    double resolution = 0;  // 0: the screen's full density
    double lastFrameAt = 0;
    int windowFrames = 0, windowMissed = 0;
    int goodWindows = 0, upAfter = 4;
    bool justRaised = false;
    frost::TouchLead lead;
    std::string note;  // what the page says about a held game ("" none)
};

Page page;

// Pictures decoded by the browser, off the game thread.
web::WebPictures& pictures() {
    static web::WebPictures decoder;
    return decoder;
}

// Whether the address ends in #test: the page was opened for testing on purpose.
EM_JS(int, js_testing, (), { return window.location.hash === "#test" ? 1 : 0; });

// A number from the page's address (?name=N), or `fallback`.
EM_JS(double, js_query_number, (const char* namePtr, double fallback), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(namePtr));
    return v === null || v === "" || isNaN(Number(v)) ? fallback : Number(v);
});

EM_JS(int, js_query_has_developer_parameters, (), {
    var q = new URLSearchParams(window.location.search);
    return ["seed", "fixed", "hold", "script"].some(function(k) { return q.has(k); }) ? 1 : 0;
});

// Held upright: only a touch device (a tablet, a phone) is turned; a desktop's narrow window is
// just a window.
EM_JS(int, js_upright, (), {
    var touch = (navigator.maxTouchPoints || 0) > 0 || (window.matchMedia && matchMedia("(pointer: coarse)").matches);
    return touch && window.innerHeight > window.innerWidth ? 1 : 0;
});

EM_JS(void, js_show_turn, (int on), { if (Module.snowbusTurn) Module.snowbusTurn(!!on); });
EM_JS(void, js_show_note, (const char* textPtr), { if (Module.snowbusNote) Module.snowbusNote(UTF8ToString(textPtr)); });
EM_JS(void, js_started, (), { if (Module.snowbusStarted) Module.snowbusStarted(); });

// The canvas's size on the page, as laid out (its enlargement, below, left out).
EM_JS(double, js_css_width, (), {
    return Module.canvas.getBoundingClientRect().width / (Module.snowbusCanvasScale ? Module.snowbusCanvasScale[0] : 1);
});
EM_JS(double, js_css_height, (), {
    return Module.canvas.getBoundingClientRect().height / (Module.snowbusCanvasScale ? Module.snowbusCanvasScale[1] : 1);
});
// The canvas enlarged from its top left, so that the part the game draws in fills the page.
EM_JS(void, js_enlarge_canvas, (double x, double y), {
    var style = Module.canvas.style;
    Module.snowbusCanvasScale = [x, y];
    style.transformOrigin = "0 0";
    style.transform = x === 1 && y === 1 ? "none" : "scale(" + x + ", " + y + ")";
});
EM_JS(double, js_pixel_ratio, (), { return window.devicePixelRatio || 1; });

// Pointer events cover touch, pen and mouse alike; html5.h of this emscripten has none, so they
// are listened to here. preventDefault keeps a touch from also arriving as a mouse press and
// from scrolling or zooming the page. Sound may start only from what the browser counts as a
// gesture: a touch's lift (not its press), a click, a key; the first touch's lift also asks for
// full screen (the page's, shell.html).
EM_JS(void, js_listen, (), {
    var canvas = Module.canvas;
    canvas.style.touchAction = "none";
    var send = function(kind, e) {
        var r = canvas.getBoundingClientRect(), s = Module.snowbusCanvasScale || [1, 1];
        Module._snowbus_pointer(kind, e.pointerId, e.clientX - r.left, e.clientY - r.top, r.width / s[0],
                                r.height / s[1], e.timeStamp);
    };
    var unlock = function() { if (Module.snowbusAudio && Module.snowbusAudio.unlock) Module.snowbusAudio.unlock(); };
    canvas.addEventListener("pointerdown", function(e) {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        e.preventDefault();
        if (e.pointerType === "mouse") unlock();
        try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
        send(0, e);
    });
    canvas.addEventListener("pointermove", function(e) { e.preventDefault(); send(1, e); });
    canvas.addEventListener("pointerup", function(e) {
        e.preventDefault();
        unlock();
        if (e.pointerType !== "mouse" && Module.snowbusFirstTouch) Module.snowbusFirstTouch();
        send(2, e);
    });
    canvas.addEventListener("pointercancel", function(e) { send(3, e); });
    canvas.addEventListener("click", unlock);
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    // The browser's back gesture or button: one page of history is ours to take back each time.
    history.pushState({ snowbus: 1 }, "");
    window.addEventListener("popstate", function() {
        history.pushState({ snowbus: 1 }, "");
        Module._snowbus_back();
    });
    window.addEventListener("keydown", function(e) {
        unlock();
        if (e.key === "Escape" || e.key === "Backspace") e.preventDefault();
    });
});

EM_JS(void, js_ended, (), { if (Module.snowbusEnded) Module.snowbusEnded(); });

frost::Vec2 toPoints(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return {static_cast<float>(x), page.points.height - static_cast<float>(y)};
    return {static_cast<float>(x * page.points.width / w),
            static_cast<float>(page.points.height - y * page.points.height / h)};
}

// What the page says while the game is held for a developer ("" when it is not).
void setNote(const std::string& text) {
    if (text == page.note) return;
    page.note = text;
    js_show_note(text.c_str());
}

// The canvas's drawing buffer follows its size on the page at the screen's full density. At a
// lower resolution the game draws in the buffer's top left part only, and the page shows that
// part enlarged over the whole canvas: resizing a WebGL canvas waits until the GPU has drawn
// everything it was given (10 to 40 ms a step on a software rasteriser), enlarging it does not.
void fitCanvas() {
    const double full = js_pixel_ratio();
    const double ratio = page.resolution > 0 ? std::clamp(page.resolution, 1.0, std::max(1.0, full)) : full;
    const double cssW = js_css_width(), cssH = js_css_height();
    const int canvasW = std::max(1, static_cast<int>(std::lround(cssW * full)));
    const int canvasH = std::max(1, static_cast<int>(std::lround(cssH * full)));
    const int w = std::min(canvasW, std::max(1, static_cast<int>(std::lround(cssW * ratio))));
    const int h = std::min(canvasH, std::max(1, static_cast<int>(std::lround(cssH * ratio))));
    if (canvasW != page.canvasW || canvasH != page.canvasH) {
        page.canvasW = canvasW;
        page.canvasH = canvasH;
        emscripten_set_canvas_element_size("#canvas", canvasW, canvasH);
        page.pixelW = page.pixelH = 0;
    }
    if (w == page.pixelW && h == page.pixelH) return;
    page.pixelW = w;
    page.pixelH = h;
    page.renderer.setOutputArea(w, h, canvasH);
    js_enlarge_canvas(static_cast<double>(canvasW) / w, static_cast<double>(canvasH) / h);
    page.heldDrawn = false;
}

// Frames a second the game keeps where it can; a frame later than this has missed its time.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kMissedMs = kFrameMs * 1.25;
constexpr int kWindow = 30;       // frames judged together
constexpr double kStep = 0.85;    // a step down or up, in canvas pixels a CSS pixel

// Frames that keep missing their time (half of a window of them) draw at a lower resolution,
// down to one canvas pixel a CSS pixel; a run of windows on time tries a step back up, and a
// step up that misses again is taken back and tried only after twice as long.
void judgeFrameRate(double now) {
    const double interval = page.lastFrameAt > 0 ? now - page.lastFrameAt : 0;
    page.lastFrameAt = now;
    if (interval <= 0 || interval > 250) return;  // a stall (a slow load, a hidden tab) is no measure
    ++page.windowFrames;
    if (interval > kMissedMs) ++page.windowMissed;
    if (page.windowFrames < kWindow) return;
    const bool missing = page.windowMissed * 2 >= page.windowFrames;
    const bool onTime = page.windowMissed * 10 < page.windowFrames;
    page.windowFrames = page.windowMissed = 0;
    const double full = std::max(1.0, js_pixel_ratio());
    const double now_ = page.resolution > 0 ? page.resolution : full;
    if (missing) {
        page.goodWindows = 0;
        if (page.justRaised) page.upAfter = std::min(64, page.upAfter * 2);
        page.justRaised = false;
        if (now_ > 1.0) {
            page.resolution = std::max(1.0, now_ * kStep);
            fitCanvas();
        }
        return;
    }
    page.justRaised = false;
    if (!onTime || now_ >= full) return;
    if (++page.goodWindows < page.upAfter) return;
    page.goodWindows = 0;
    page.resolution = std::min(full, now_ / kStep);
    page.justRaised = true;
    fitCanvas();
}

// The pieces of the game's files (the page's, shell.html).
EM_JS(int, js_piece_arrived, (const char* namePtr), {
    return Module.snowbusPieces && Module.snowbusPieces.arrived(UTF8ToString(namePtr)) ? 1 : 0;
});
EM_JS(void, js_piece_wanted, (const char* namePtr), {
    if (Module.snowbusPieces) Module.snowbusPieces.want(UTF8ToString(namePtr));
});
EM_JS(void, js_loading_bar, (const char* namePtr), {
    if (Module.snowbusPieces) Module.snowbusPieces.showBar(UTF8ToString(namePtr));
});

struct PagePieces : app::Downloads {
    bool arrived(const std::string& piece) override { return js_piece_arrived(piece.c_str()) != 0; }
    void waitFor(const std::string& piece, std::function<void()> then) override {
        js_piece_wanted(piece.c_str());
        if (page.inScript) {
            // A script runs its frames at once and cannot wait: the tests that play scripts
            // wait for every piece first.
            frost::log("the files for %s have not come down yet", piece.c_str());
            then();
            return;
        }
        page.waitingFor = piece;
        page.afterWait = std::move(then);
        js_loading_bar(piece.c_str());
    }
};
PagePieces pieces;

// Whether the game waits for a piece of its files; once it is in, the change waiting for it is made.
bool waitingForFiles() {
    if (page.waitingFor.empty()) return false;
    if (!js_piece_arrived(page.waitingFor.c_str())) return true;
    page.waitingFor.clear();
    js_loading_bar("");
    auto then = std::move(page.afterWait);
    page.afterWait = nullptr;
    if (then) then();
    return !page.waitingFor.empty();
}

void startGame();

// Held upright on a touch device: the game holds still (its touch let go, its sound silent) and
// the page shows the tablet turning until it is turned back.
void checkUpright() {
    const bool upright = js_upright() != 0;
    if (upright == page.upright) return;
    page.upright = upright;
    js_show_turn(upright);
    if (upright) page.lead.cancelAll();
    web::WebAudio::hold(web::WebAudio::Upright, upright);
}

void frame() {
    if (page.ended) return;
    checkUpright();
    if (!page.started) {
        // Loaded upright: the game starts once the tablet is turned.
        if (!page.upright) startGame();
        return;
    }
    auto& director = frost::Director::instance();
    fitCanvas();
    const double now = emscripten_get_now() / 1000.0;
    // A stall (a slow load, a tab in the background) is not a jump for the game's timers.
    double dt = std::clamp(now - page.last, 0.0, 0.1);
    page.last = now;
    if (page.fixedStep) dt = 1.0 / 60.0;
    if (page.background || page.upright || page.contextLost) return;
    if (waitingForFiles()) return;
    if (page.scripted) {
        setNote("testing: the game runs only the scripts given to snowbus.script(text)");
        return;
    }
    if (page.holdAt && director.frameCount() >= page.holdAt) {
        setNote("testing: held at frame " + std::to_string(page.holdAt) + "; snowbus.release() lets it go on");
        // Drawn once: the canvas keeps showing it.
        if (!page.heldDrawn && page.drawHeld) page.renderer.render(director.lastDrawList(), director.getFrameSize());
        page.heldDrawn = true;
        return;
    }
    setNote("");
    page.heldDrawn = false;
    if (page.holdAt && page.fixedStep) {
        // A test stepping the game on its fixed clock: the frames up to the one it holds at run
        // at once, a few milliseconds' worth a browser frame, and only that one is drawn (or
        // none, if the test asked for no picture).
        while (!director.hasEnded() && director.frameCount() + 1 < page.holdAt &&
               emscripten_get_now() - now * 1000.0 < 12.0 && page.waitingFor.empty()) {
            director.setDrawing(false);
            director.mainLoop(static_cast<float>(dt));
            director.setDrawing(true);
        }
        if (!page.waitingFor.empty()) return;
        if (!director.hasEnded() && director.frameCount() + 1 < page.holdAt) return;
    } else if (!page.holdAt && !page.fixedStep) {
        judgeFrameRate(now * 1000.0);
    }
    page.judgeMs = emscripten_get_now() - now * 1000.0;
    page.copiesBefore = page.renderer.counts();
    page.decodedBefore = pictures().decodedHere();
    page.takingBefore = pictures().takingMs();
    director.setDrawing(!page.holdAt || page.drawHeld);
    if (!director.hasEnded()) director.mainLoop(static_cast<float>(dt));
    director.setDrawing(true);
    const double work = emscripten_get_now() - now * 1000.0;
    page.lastWorkMs = work;
    page.copiesNow = page.renderer.counts();
    page.decodedNow = pictures().decodedHere();
    page.takingNow = pictures().takingMs();
    page.frameMs = page.frameMs == 0 ? work : page.frameMs * 0.9 + work * 0.1;
    if (director.hasEnded()) {
        page.ended = true;
        frost::Audio::instance().stopAllEffects();
        frost::Audio::instance().stopBackgroundMusic();
        emscripten_cancel_main_loop();
        js_ended();
    }
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void*) {
    if (!page.started) return EM_FALSE;
    // Function keys belong to the browser (reload, full screen, developer tools).
    if (e->key[0] == 'F' && e->key[1] >= '0' && e->key[1] <= '9') return EM_FALSE;
    frost::KeyCode k = frost::KeyCode::Unknown;
    if (!std::strcmp(e->key, "Escape") || !std::strcmp(e->key, "Backspace")) k = frost::KeyCode::Back;
    else if (!std::strcmp(e->key, "Enter")) k = frost::KeyCode::Enter;
    else if (!std::strcmp(e->key, " ")) k = frost::KeyCode::Space;
    else if (!std::strcmp(e->key, "ArrowUp")) k = frost::KeyCode::Up;
    else if (!std::strcmp(e->key, "ArrowDown")) k = frost::KeyCode::Down;
    else if (!std::strcmp(e->key, "ArrowLeft")) k = frost::KeyCode::Left;
    else if (!std::strcmp(e->key, "ArrowRight")) k = frost::KeyCode::Right;
    frost::Director::instance().queueKeyReleased(k);
    return k == frost::KeyCode::Back ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // The page's sound is the host's to silence; the game's own music and effects go on as they
    // were, so its state and trace are the same whether anyone hears them.
    web::WebAudio::hold(web::WebAudio::Hidden, e->hidden);
    if (!page.started) return EM_FALSE;
    if (e->hidden && !page.background) {
        page.background = true;
        page.lead.cancelAll();
        page.app->applicationDidEnterBackground();
    } else if (!e->hidden && page.background) {
        page.background = false;
        page.last = emscripten_get_now() / 1000.0;
        page.app->applicationWillEnterForeground();
    }
    return EM_FALSE;
}

// A lost context (a phone sending the game away, a GPU reset) holds the game still; when the
// browser gives it back, the renderer is made again, every picture in use goes up again from
// the files through the preloader, and the game goes on where it was.
EM_BOOL onContextLost(int, const void*, void*) {
    frost::log("the WebGL context was lost");
    page.contextLost = true;
    page.renderer.contextLost();
    web::WebAudio::hold(web::WebAudio::ContextLost, true);
    page.lead.cancelAll();
    return EM_TRUE;  // so the browser restores it
}

EM_BOOL onContextRestored(int, const void*, void*) {
    emscripten_webgl_make_context_current(page.context);
    std::string error;
    if (!page.renderer.contextRestored(&error)) {
        std::fprintf(stderr, "snowbus: the restored WebGL context does not draw: %s\n", error.c_str());
        return EM_TRUE;
    }
    page.canvasW = page.canvasH = page.pixelW = page.pixelH = 0;  // the viewport is set again
    page.heldDrawn = false;
    fitCanvas();
    frost::Director::instance().reloadTextures();
    page.contextLost = false;
    web::WebAudio::hold(web::WebAudio::ContextLost, false);
    page.last = emscripten_get_now() / 1000.0;
    frost::log("the WebGL context is back");
    return EM_TRUE;
}

bool makeContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // An opaque canvas: the page behind never shows through what the game draws.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) {
        attrs.majorVersion = 1;
        ctx = emscripten_webgl_create_context("#canvas", &attrs);
    }
    if (ctx <= 0) return false;
    page.context = ctx;
    emscripten_webgl_make_context_current(ctx);
    frost::log("drawing with WebGL %d", attrs.majorVersion);
    return true;
}

}  // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up, 3 cancel; x, y in page pixels from the canvas's top left; the
// event's time in milliseconds.
EMSCRIPTEN_KEEPALIVE void snowbus_pointer(int kind, int id, double x, double y, double w, double h, double ms) {
    if (!page.started) return;
    const frost::Vec2 p = toPoints(x, y, w, h);
    const double seconds = ms / 1000.0;
    switch (kind) {
        case 0:
            if (page.background || page.upright || page.contextLost) return;
            page.lead.down(id, p, seconds);
            break;
        case 1: page.lead.move(id, p, seconds); break;
        case 2: page.lead.up(id, p, seconds); break;
        default: page.lead.cancel(id); break;
    }
}

EMSCRIPTEN_KEEPALIVE void snowbus_back() {
    if (page.started) frost::Director::instance().queueKeyReleased(frost::KeyCode::Back);
}

// For the page and its tests: the scene graph into the trace, the frame count and game time,
// letting go of a hold.
EMSCRIPTEN_KEEPALIVE void snowbus_dump() { frost::Trace::instance().dump(); }
EMSCRIPTEN_KEEPALIVE double snowbus_frame() { return static_cast<double>(frost::Director::instance().frameCount()); }
EMSCRIPTEN_KEEPALIVE double snowbus_time() { return frost::Director::instance().timeSinceLaunch(); }
EMSCRIPTEN_KEEPALIVE double snowbus_frame_ms() { return page.frameMs; }
EMSCRIPTEN_KEEPALIVE double snowbus_last_work_ms() { return page.lastWorkMs; }
// The last frame's work in parts, for the bench: 0 the frame-rate check (a change of resolution in it),
// then the engine's (Director::FrameTimes) 1 input, 2 timers, 3 actions, 4 particles, 5 uploads,
// 6 draw list, 7 finish, 8 render, 9 after, all in ms; 10 upload calls, 11 pixels uploaded,
// 12 textures made, 13 pictures the game decoded itself, 14 ms taking decoded pixels in.
EMSCRIPTEN_KEEPALIVE double snowbus_frame_part(int i) {
    const auto& t = frost::Director::instance().lastFrameTimes();
    switch (i) {
        case 0: return page.judgeMs;
        case 1: return t.input;
        case 2: return t.timers;
        case 3: return t.actions;
        case 4: return t.particles;
        case 5: return t.uploads;
        case 6: return t.drawList;
        case 7: return t.finish;
        case 8: return t.render;
        case 9: return t.after;
        case 10: return static_cast<double>(page.copiesNow.fills - page.copiesBefore.fills);
        case 11: return static_cast<double>(page.copiesNow.filledPixels - page.copiesBefore.filledPixels);
        case 12: return static_cast<double>(page.copiesNow.made - page.copiesBefore.made);
        case 13: return static_cast<double>(page.decodedNow - page.decodedBefore);
        case 14: return page.takingNow - page.takingBefore;
        default: return 0;
    }
}
// Canvas pixels a CSS pixel now (dynamic resolution), and whether a scene change waits for files.
EMSCRIPTEN_KEEPALIVE double snowbus_resolution() {
    const double css = js_css_width();
    return css > 0 ? page.pixelW / css : 0;
}
EMSCRIPTEN_KEEPALIVE int snowbus_waiting() { return page.waitingFor.empty() ? 0 : 1; }
EMSCRIPTEN_KEEPALIVE int snowbus_draw_calls() { return page.renderer.lastDrawCalls(); }
EMSCRIPTEN_KEEPALIVE void snowbus_release(int fixedStep) {
    page.holdAt = 0;
    page.fixedStep = fixedStep != 0;
    page.last = emscripten_get_now() / 1000.0;
}
// The game runs on to frame n and holds there (a test stepping it frame by frame; a page waiting
// for scripts starts running frames of its own then), drawing it, or, with `draw` 0, drawing
// nothing on the way (a test after touches, not pictures).
EMSCRIPTEN_KEEPALIVE void snowbus_hold(double n, int draw) {
    page.holdAt = static_cast<unsigned long long>(std::max(1.0, n));
    page.scripted = false;
    if (draw != 0 && !page.drawHeld) page.heldDrawn = false;
    page.drawHeld = draw != 0;
}
EMSCRIPTEN_KEEPALIVE int snowbus_started() { return page.started ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int snowbus_held() { return !page.note.empty() ? 1 : 0; }

// Plays a script as the desktop's --headless does: exactly 1/60 s a frame, nothing drawn (as
// there), the trace written as it goes. 1 when it ran to its end, 0 with the reason logged.
EMSCRIPTEN_KEEPALIVE int snowbus_script(const char* text) {
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text ? text : "", commands, &error)) {
        frost::log("%s", error.c_str());
        return 0;
    }
    auto& director = frost::Director::instance();
    frost::Renderer* renderer = director.renderer();
    director.setRenderer(nullptr);
    ScriptDriver::Hooks hooks;
    hooks.background = [] { page.app->applicationDidEnterBackground(); };
    hooks.foreground = [] { page.app->applicationWillEnterForeground(); };
    hooks.shot = [](const std::string&, std::string* why) {
        if (why) *why = "shots are taken by the desktop's headless runs";
        return false;
    };
    ScriptDriver driver(director, hooks);
    page.inScript = true;
    const bool ok = driver.run(commands, &error);
    page.inScript = false;
    if (!ok) frost::log("%s", error.c_str());
    director.setRenderer(renderer);
    return ok ? 1 : 0;
}

}  // extern "C"

namespace {

void startGame() {
    page.started = true;
    const double cssW = js_css_width(), cssH = js_css_height();
    // The game's points are the page's size at launch; later resizes stretch the picture.
    page.points = frost::Size(static_cast<float>(std::max(1.0, std::round(cssW))),
                              static_cast<float>(std::max(1.0, std::round(cssH))));
    auto& director = frost::Director::instance();
    director.setWinSize(page.points);
    director.setVisibleRect({0, 0}, page.points);
    page.lead.setPoints(page.points);
    fitCanvas();
    if (!page.app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "snowbus: the game failed to start\n");
        page.ended = true;
        return;
    }
    page.last = emscripten_get_now() / 1000.0;
    js_started();
}

}  // namespace

int main() {
    // The trace (JSON Lines) goes to the page, which keeps it for anyone who asks.
    frost::Trace::instance().open(stdout);

    frost::Files::instance().setAssetDir("/assets");
    page.testing = js_testing() != 0;
    auto developer = [](const char* name, double fallback) {
        return page.testing ? js_query_number(name, fallback) : fallback;
    };
    if (!page.testing && js_query_has_developer_parameters())
        frost::log("the address's developer parameters are left alone: they count only with #test at its end");
    const double seed = developer("seed", -1);
    frost::seedRandom(seed >= 0 ? static_cast<uint32_t>(seed)
                                : static_cast<uint32_t>(emscripten_get_now() * 1000.0) ^ static_cast<uint32_t>(std::time(nullptr)));
    page.fixedStep = developer("fixed", 0) != 0;
    page.holdAt = static_cast<unsigned long long>(std::max(0.0, developer("hold", 0)));
    page.scripted = developer("script", 0) != 0;

    if (!makeContext()) {
        std::fprintf(stderr, "snowbus: this browser has no WebGL\n");
        return 1;
    }
    std::string error;
    if (!page.renderer.init(&error)) {
        std::fprintf(stderr, "snowbus: %s\n", error.c_str());
        return 1;
    }
    // GL keeps its own copy of each picture, so the decoded pixels need not stay in memory.
    page.renderer.setReleasePixels(true);
    page.renderer.setCheckUploads(false);
    page.audio = new web::WebAudio;
    frost::Audio::instance().setBackend(page.audio);

    game::installRoutes();
    app::setDownloads(&pieces);
    page.app = app::nativeEntryPoint("main");
    page.app->initGLContextAttrs();
    auto& director = frost::Director::instance();
    director.setGLView(frost::GLView::create("Snow Bus"));
    director.setRenderer(&page.renderer);
    director.setPictureDecoder(&pictures());
    director.setUploadPixelBudget(512 * 512);
    web::installWebHost();
    js_listen();
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyUp);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_TRUE, onContextRestored);
    checkUpright();
    if (!page.upright) startGame();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
