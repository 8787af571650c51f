// The game in a web page: WebGL through the GL ES 2 renderer, Web Audio, touch and mouse as one
// finger, Escape and the browser's back gesture as the Back key, a hidden page as background.
//
// The page (shell.html) may ask, in its address, for `seed=N` (the game's random seed) and
// `fixed=1` (exactly 1/60 s a frame, as headless runs do); `hold=N` stops the game after frame N
// and keeps showing that frame until snowbus.release() is called (screenshots for the tests);
// `script=1` runs no frame of its own: snowbus.script(text) then plays a headless script (the
// desktop's script language) frame by frame, so a trace can be compared with the desktop's.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/AppDelegate.h"
#include "app/EntryPoint.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "frost/files.h"
#include "frost/log.h"
#include "frost/random.h"
#include "frost/trace.h"
#include "game/Routes.h"
#include "gles2/Gles2Renderer.h"
#include "platform/desktop/ScriptDriver.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"

namespace {

struct Page {
    AppDelegate* app = nullptr;
    frost::Gles2Renderer renderer;
    web::WebAudio* audio = nullptr;
    frost::Size points{1024, 768};
    int pixelW = 0, pixelH = 0;
    double last = 0;
    bool fixedStep = false;
    unsigned long long holdAt = 0;  // 0: never
    bool background = false;
    bool ended = false;
    bool scripted = false;  // frames come from scripts only
    double frameMs = 0;  // smoothed time the game's own work takes a frame (update and draw calls)
    int pointer = -1;  // the pointer the game follows (the first finger down), -1 none
    frost::Vec2 lastPoint;
};

Page page;

// A number from the page's address (?name=N), or `fallback`.
EM_JS(double, js_query_number, (const char* namePtr, double fallback), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(namePtr));
    return v === null || v === "" || isNaN(Number(v)) ? fallback : Number(v);
});

EM_JS(double, js_css_width, (), { return Module.canvas.getBoundingClientRect().width; });
EM_JS(double, js_css_height, (), { return Module.canvas.getBoundingClientRect().height; });
EM_JS(double, js_pixel_ratio, (), { return window.devicePixelRatio || 1; });

// Pointer events cover touch, pen and mouse alike; html5.h of this emscripten has none, so they
// are listened to here. preventDefault keeps a touch from also arriving as a mouse press and
// from scrolling or zooming the page.
EM_JS(void, js_listen, (), {
    var canvas = Module.canvas;
    canvas.style.touchAction = "none";
    var send = function(kind, e) {
        var r = canvas.getBoundingClientRect();
        Module._snowbus_pointer(kind, e.pointerId, e.clientX - r.left, e.clientY - r.top, r.width, r.height);
    };
    canvas.addEventListener("pointerdown", function(e) {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        e.preventDefault();
        if (Module.snowbusAudio && Module.snowbusAudio.resume) Module.snowbusAudio.resume();
        try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
        send(0, e);
    });
    canvas.addEventListener("pointermove", function(e) { e.preventDefault(); send(1, e); });
    canvas.addEventListener("pointerup", function(e) { e.preventDefault(); send(2, e); });
    canvas.addEventListener("pointercancel", function(e) { send(3, e); });
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    // The browser's back gesture or button: one page of history is ours to take back each time.
    history.pushState({ snowbus: 1 }, "");
    window.addEventListener("popstate", function() {
        history.pushState({ snowbus: 1 }, "");
        Module._snowbus_back();
    });
    window.addEventListener("keydown", function(e) {
        if (Module.snowbusAudio && Module.snowbusAudio.resume) Module.snowbusAudio.resume();
        if (e.key === "Escape" || e.key === "Backspace") e.preventDefault();
    });
});

EM_JS(void, js_ended, (), { if (Module.snowbusEnded) Module.snowbusEnded(); });

frost::Vec2 toPoints(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return {static_cast<float>(x), page.points.height - static_cast<float>(y)};
    return {static_cast<float>(x * page.points.width / w),
            static_cast<float>(page.points.height - y * page.points.height / h)};
}

void cancelPointer() {
    if (page.pointer >= 0) frost::Director::instance().queueTouchCancelled(0, page.lastPoint);
    page.pointer = -1;
}

// The canvas's drawing buffer follows its size on the page at the screen's full density.
void fitCanvas() {
    const double ratio = js_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(js_css_width() * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(js_css_height() * ratio)));
    if (w == page.pixelW && h == page.pixelH) return;
    page.pixelW = w;
    page.pixelH = h;
    emscripten_set_canvas_element_size("#canvas", w, h);
    page.renderer.setOutputSize(w, h);
}

void frame() {
    if (page.ended) return;
    auto& director = frost::Director::instance();
    fitCanvas();
    const double now = emscripten_get_now() / 1000.0;
    // A stall (a slow load, a tab in the background) is not a jump for the game's timers.
    double dt = std::clamp(now - page.last, 0.0, 0.1);
    page.last = now;
    if (page.fixedStep) dt = 1.0 / 60.0;
    if (page.background || page.scripted) return;
    if (page.holdAt && director.frameCount() >= page.holdAt) {
        page.renderer.render(director.lastDrawList(), director.getFrameSize());
        return;
    }
    director.mainLoop(static_cast<float>(dt));
    const double work = emscripten_get_now() - now * 1000.0;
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
    if (e->hidden && !page.background) {
        page.background = true;
        cancelPointer();
        page.app->applicationDidEnterBackground();
    } else if (!e->hidden && page.background) {
        page.background = false;
        page.last = emscripten_get_now() / 1000.0;
        page.app->applicationWillEnterForeground();
    }
    return EM_FALSE;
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
    emscripten_webgl_make_context_current(ctx);
    frost::log("drawing with WebGL %d", attrs.majorVersion);
    return true;
}

}  // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up, 3 cancel; x, y in page pixels from the canvas's top left.
EMSCRIPTEN_KEEPALIVE void snowbus_pointer(int kind, int id, double x, double y, double w, double h) {
    auto& director = frost::Director::instance();
    const frost::Vec2 p = toPoints(x, y, w, h);
    switch (kind) {
        case 0:
            if (page.pointer >= 0 || page.background) return;  // the first finger leads
            page.pointer = id;
            page.lastPoint = p;
            director.queueTouchBegan(0, p);
            break;
        case 1:
            if (id != page.pointer) return;
            page.lastPoint = p;
            director.queueTouchMoved(0, p);
            break;
        case 2:
            if (id != page.pointer) return;
            page.pointer = -1;
            page.lastPoint = p;
            director.queueTouchEnded(0, p);
            break;
        default:
            if (id == page.pointer) cancelPointer();
            break;
    }
}

EMSCRIPTEN_KEEPALIVE void snowbus_back() { frost::Director::instance().queueKeyReleased(frost::KeyCode::Back); }

// For the page and its tests: the scene graph into the trace, the frame count and game time,
// letting go of a hold.
EMSCRIPTEN_KEEPALIVE void snowbus_dump() { frost::Trace::instance().dump(); }
EMSCRIPTEN_KEEPALIVE double snowbus_frame() { return static_cast<double>(frost::Director::instance().frameCount()); }
EMSCRIPTEN_KEEPALIVE double snowbus_time() { return frost::Director::instance().timeSinceLaunch(); }
EMSCRIPTEN_KEEPALIVE double snowbus_frame_ms() { return page.frameMs; }
EMSCRIPTEN_KEEPALIVE int snowbus_draw_calls() { return page.renderer.lastDrawCalls(); }
EMSCRIPTEN_KEEPALIVE void snowbus_release(int fixedStep) {
    page.holdAt = 0;
    page.fixedStep = fixedStep != 0;
    page.last = emscripten_get_now() / 1000.0;
}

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
    const bool ok = driver.run(commands, &error);
    if (!ok) frost::log("%s", error.c_str());
    director.setRenderer(renderer);
    return ok ? 1 : 0;
}

}  // extern "C"

int main() {
    // The trace (JSON Lines) goes to the page, which keeps it for anyone who asks.
    frost::Trace::instance().open(stdout);

    const double cssW = js_css_width(), cssH = js_css_height();
    // The game's points are the page's size at launch; later resizes stretch the picture.
    page.points = frost::Size(static_cast<float>(std::max(1.0, std::round(cssW))),
                              static_cast<float>(std::max(1.0, std::round(cssH))));
    auto& director = frost::Director::instance();
    director.setWinSize(page.points);
    director.setVisibleRect({0, 0}, page.points);
    frost::Files::instance().setAssetDir("/assets");
    const double seed = js_query_number("seed", -1);
    frost::seedRandom(seed >= 0 ? static_cast<uint32_t>(seed)
                                : static_cast<uint32_t>(emscripten_get_now() * 1000.0) ^ static_cast<uint32_t>(std::time(nullptr)));
    page.fixedStep = js_query_number("fixed", 0) != 0;
    page.holdAt = static_cast<unsigned long long>(std::max(0.0, js_query_number("hold", 0)));
    page.scripted = js_query_number("script", 0) != 0;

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
    fitCanvas();
    page.audio = new web::WebAudio;
    frost::Audio::instance().setBackend(page.audio);

    game::installRoutes();
    page.app = app::nativeEntryPoint("main");
    page.app->initGLContextAttrs();
    director.setGLView(frost::GLView::create("Snow Bus"));
    director.setRenderer(&page.renderer);
    web::installWebHost();
    js_listen();
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyUp);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    if (!page.app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "snowbus: the game failed to start\n");
        return 1;
    }
    page.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
