/*
 * Runs the game in an SDL window with sound. It configures the engine, opens the window and the
 * audio, lends both to the engine, and stays in the window's loop until that returns. The window
 * and the audio are locals that the engine only points to, so the engine lets go of them before
 * they are closed.
 */
#include "platform/desktop/Windowed.h"

#include <cstdio>

#include "app/AppDelegate.h"
#include "frost/audio.h"
#include "frost/director.h"
#include "platform/desktop/Launch.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlWindow.h"

int runWindowed(const Options& options) {
    desktop::configureEngine(options);
    AppDelegate* app = desktop::makeApp();

    frost::SdlWindow window;
    frost::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    std::string error;
    if (!window.open(config, &error)) {
        std::fprintf(stderr, "snowbus: %s\nsnowbus: --headless runs the game without a window\n",
                     error.c_str());
        // Audio has not been opened yet, so only the engine state needs undoing.
        desktop::shutdown();
        return 1;
    }

    frost::SdlAudio audio;
    audio.open();
    // Silent from the start; the game's own sound switch stays as it is.
    if (options.mute) audio.setMuted(true);
    // shutdown clears this pointer again, before audio is closed and goes out of scope.
    frost::Audio::instance().setBackend(&audio);

    auto& director = frost::Director::instance();
    director.setRenderer(window.renderer());
    int code = 0;
    if (desktop::launch(*app, false)) {
        window.run(*app);
    } else {
        std::fprintf(stderr, "snowbus: the game failed to start\n");
        code = 1;
    }

    // Textures go while the renderer that holds their copies is still there.
    desktop::shutdown();
    director.setRenderer(nullptr);
    audio.close();
    window.close();
    SDL_Quit();
    return code;
}
