#pragma once
// The desktop window and its frame loop: vsync and 60 frames a second without busy-waiting,
// resizing (the game's points stay, the picture stretches), full screen (F11, Alt+Enter), the
// mouse or the leading finger as the one touch (frost/touch_lead.h), key releases, background / foreground, and the
// F3 overlay with draw calls and frame time.
#include <SDL.h>

#include <memory>
#include <set>
#include <string>

#include "frost/event.h"
#include "frost/touch_lead.h"
#include "frost/types.h"
#include "sdl/SdlRenderer.h"

namespace frost {

class Application;

struct WindowConfig {
    std::string title = "Snow Bus";
    int width = 1024, height = 768;  // also the game's size in points
    bool fullscreen = false;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and its renderer with the GL context attributes of GLView::attrs().
    bool open(const WindowConfig& config, std::string* error = nullptr);
    void close();

    // Runs frames until the window is closed or the game ends.
    void run(Application& app);
    // One SDL event: input to the director, lifecycle to the app, host keys handled here.
    void handleEvent(const SDL_Event& e, Application& app);

    SDL_Window* window() const { return window_; }
    SdlRenderer* renderer() const { return renderer_.get(); }
    bool isBackground() const { return background_; }
    bool quitRequested() const { return quit_; }
    bool overlayShown() const { return overlay_; }
    void toggleFullscreen();

    // Window coordinates (y down) to the game's points (y up).
    Vec2 windowToPoints(int x, int y) const;
    Vec2 fingerToPoints(const SDL_TouchFingerEvent& f) const;
    // The key the game is told about for a keyboard key.
    static KeyCode keyCodeFor(SDL_Keycode key);

private:
    // The mouse among the fingers (SDL's finger ids are the touch device's own).
    static constexpr int64_t kMouse = INT64_MIN;
    void enterBackground(Application& app);
    void enterForeground(Application& app);
    bool onScreen() const;
    void drawOverlay();
    bool hostKeyDown(const SDL_KeyboardEvent& k);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    Size points_{1024, 768};
    bool sdlStarted_ = false;
    bool background_ = false;
    bool quit_ = false;
    bool overlay_ = false;
    TouchLead lead_;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before full screen
    std::set<SDL_Scancode> heldHostKeys_;
    double frameMs_ = 0;   // smoothed CPU time of a frame
    double intervalMs_ = 0;  // smoothed time between frames
};

}  // namespace frost
