#include "sdl/SdlWindow.h"

#include <algorithm>
#include <cstdio>

#include "frost/director.h"
#include "frost/log.h"
#include "sdl/Overlay.h"

namespace frost {

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(const WindowConfig& config, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        close();
        return false;
    };
    points_ = Size(static_cast<float>(config.width), static_cast<float>(config.height));
    lead_.setPoints(points_);
    // The mouse is handled as mouse; real touches come as finger events only once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start video");
    sdlStarted_ = true;
    // With no display SDL falls back to drawing into memory: a game nobody sees, running on.
    // Those drivers are used only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || SDL_strcasecmp(asked, driver) != 0) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0)) {
        if (error) *error = "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)";
        close();
        return false;
    }

    const GLView::ContextAttrs& a = GLView::attrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (!window_) return fail("cannot open a window");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) return fail("cannot draw in the window");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
        log("drawing with %s%s", info.name,
            (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " (vsync)" : "");
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    renderer_->setReleasePixels(true);
    // Shaders built now and a black frame shown while the game starts (the first present
    // sets up the window's buffers), rather than inside the first frame of the game.
    renderer_->warmUp();
    SDL_RenderPresent(sdlRenderer_);
    return true;
}

void SdlWindow::close() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

Vec2 SdlWindow::windowToPoints(int x, int y) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {static_cast<float>(x), points_.height - static_cast<float>(y)};
    return {x * points_.width / w, points_.height - y * points_.height / h};
}

// Finger positions come normalised to the window (0..1, y down).
Vec2 SdlWindow::fingerToPoints(const SDL_TouchFingerEvent& f) const {
    return {f.x * points_.width, (1.0f - f.y) * points_.height};
}

KeyCode SdlWindow::keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_a: return KeyCode::A;
        case SDLK_b: return KeyCode::B;
        case SDLK_x: return KeyCode::X;
        case SDLK_y: return KeyCode::Y;
        default: return KeyCode::Unknown;
    }
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log("cannot change to %s: %s", full ? "a window" : "full screen", SDL_GetError());
        return;
    }
    // Without a window manager (or with one that ignores the request) the window never changed
    // size, but SDL still believes the full-screen size; asking for the windowed size again makes
    // it read the real size back, so the picture and the touches fit the window again.
    if (full && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    log(full ? "window" : "full screen");
}

void SdlWindow::enterBackground(Application& app) {
    if (background_) return;
    background_ = true;
    lead_.cancelAll();
    app.applicationDidEnterBackground();
}

// SDL updates the flags as it reads the system's events, so they tell the latest state even
// while older window events are still queued.
bool SdlWindow::onScreen() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void SdlWindow::enterForeground(Application& app) {
    if (!background_) return;
    background_ = false;
    app.applicationWillEnterForeground();
}

// F3, F11 and Alt+Enter belong to the host; their releases never reach the game.
bool SdlWindow::hostKeyDown(const SDL_KeyboardEvent& k) {
    SDL_Keycode sym = k.keysym.sym;
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (sym != SDLK_F3 && sym != SDLK_F11 && !(enter && (k.keysym.mod & KMOD_ALT))) return false;
    heldHostKeys_.insert(k.keysym.scancode);
    // The Alt of Alt+Enter is part of the host's key too: its release is not the game's.
    if (enter && (k.keysym.mod & KMOD_LALT)) heldHostKeys_.insert(SDL_SCANCODE_LALT);
    if (enter && (k.keysym.mod & KMOD_RALT)) heldHostKeys_.insert(SDL_SCANCODE_RALT);
    if (k.repeat) return true;
    if (sym == SDLK_F3)
        overlay_ = !overlay_;
    else
        toggleFullscreen();
    return true;
}

void SdlWindow::handleEvent(const SDL_Event& e, Application& app) {
    Director& director = Director::instance();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: enterBackground(app); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(app); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(app); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // X11 can send "restored" right after "hidden" while the window is still
                    // unmapped: only a window that is really on the screen comes back.
                    if (onScreen()) enterForeground(app);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A press held while focus goes elsewhere would never see its release.
                    if (lead_.hasLead() && lead_.lead() == kMouse &&
                        !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
                        lead_.cancelAll();
                    break;
                default: break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (renderer_) {
                renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
                renderer_->setReleasePixels(true);
            }
            director.setRenderer(renderer_.get());
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || background_) break;
            lead_.down(kMouse, windowToPoints(e.button.x, e.button.y), e.button.timestamp / 1000.0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            lead_.move(kMouse, windowToPoints(e.motion.x, e.motion.y), e.motion.timestamp / 1000.0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            lead_.up(kMouse, windowToPoints(e.button.x, e.button.y), e.button.timestamp / 1000.0);
            break;
        case SDL_FINGERDOWN:
            if (background_) break;
            lead_.down(e.tfinger.fingerId, fingerToPoints(e.tfinger), e.tfinger.timestamp / 1000.0);
            break;
        case SDL_FINGERMOTION:
            lead_.move(e.tfinger.fingerId, fingerToPoints(e.tfinger), e.tfinger.timestamp / 1000.0);
            break;
        case SDL_FINGERUP:
            lead_.up(e.tfinger.fingerId, fingerToPoints(e.tfinger), e.tfinger.timestamp / 1000.0);
            break;
        case SDL_KEYDOWN:
            if (hostKeyDown(e.key) || e.key.repeat) break;
            director.queueKeyPressed(keyCodeFor(e.key.keysym.sym));
            break;
        case SDL_KEYUP: {
            SDL_Keycode sym = e.key.keysym.sym;
            if (heldHostKeys_.erase(e.key.keysym.scancode) || sym == SDLK_F3 || sym == SDLK_F11) break;
            director.queueKeyReleased(keyCodeFor(sym));
            break;
        }
        default: break;
    }
}

void SdlWindow::drawOverlay() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &outW, &outH);
    SDL_GetWindowSize(window_, &winW, &winH);
    int scale = 2 * std::max(1, winW > 0 ? outW / winW : 1);
    char line1[64], line2[64];
    std::snprintf(line1, sizeof line1, "DRAW CALLS %d", renderer_->lastDrawCalls());
    std::snprintf(line2, sizeof line2, "FRAME %.1f MS  FPS %.0f", frameMs_,
                  intervalMs_ > 0 ? 1000.0 / intervalMs_ : 0.0);
    int w = std::max(overlayTextWidth(line1, scale), overlayTextWidth(line2, scale));
    SDL_Rect box{0, 0, w + 4 * scale, 16 * scale};
    SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 160);
    SDL_RenderFillRect(sdlRenderer_, &box);
    SDL_Color white{255, 255, 255, 255};
    drawOverlayText(sdlRenderer_, line1, 2 * scale, 2 * scale, scale, white);
    drawOverlayText(sdlRenderer_, line2, 2 * scale, 9 * scale, scale, white);
}

void SdlWindow::run(Application& app) {
    Director& director = Director::instance();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return SDL_GetPerformanceCounter() / freq; };
    if (director.isDisplayStats()) overlay_ = true;

    double last = now();
    double next = last;
    while (!quit_ && !director.hasEnded()) {
        SDL_Event e;
        if (background_) {
            // Nothing runs in the background: sleep until something happens.
            if (SDL_WaitEventTimeout(&e, 250)) handleEvent(e, app);
            while (SDL_PollEvent(&e)) handleEvent(e, app);
            last = next = now();
            continue;
        }
        while (SDL_PollEvent(&e)) handleEvent(e, app);
        if (quit_ || background_) continue;

        double start = now();
        // Timers go on where they stopped: a stall (a dragged window, a slow disk) is not a jump.
        double dt = std::clamp(start - last, 0.0, 0.1);
        intervalMs_ = intervalMs_ == 0 ? dt * 1000 : intervalMs_ * 0.9 + dt * 100;
        last = start;
        director.mainLoop(static_cast<float>(dt));
        if (director.hasEnded()) break;
        double cpu = (now() - start) * 1000;
        frameMs_ = frameMs_ == 0 ? cpu : frameMs_ * 0.9 + cpu * 0.1;
        if (overlay_) drawOverlay();
        SDL_RenderPresent(sdlRenderer_);
        // Making and letting go of copies of pictures, out of the frame.
        director.idle();

        // Steady frames without spinning: sleep to the next frame's time, keep the schedule
        // absolute so the rate averages out exactly; start afresh after falling behind.
        double interval = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60;
        next += interval;
        double t = now();
        if (t < next) {
            SDL_Delay(static_cast<Uint32>((next - t) * 1000));
        } else if (t - next > interval) {
            next = t;
        }
    }
}

}  // namespace frost
