// Every shipped sound plays through SDL2_mixer: it loads, is not silent, and the short effects
// stay under a second. Usage: mixer_check ASSET_DIR
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

namespace {
bool endsWith(const std::string& s, const char* tail) {
    std::size_t n = std::strlen(tail);
    // The size test comes first because s.size() - n is unsigned and would wrap round for a name
    // shorter than the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mixer_check ASSET_DIR\n");
        // Exit codes: 2 for wrong usage, 1 for a mixer that will not open or at least one bad
        // sound, 0 when every sound passed.
        return 2;
    }
    const std::string dir = argv[1];
    // Clicks and chimes a child hears under a finger; the music, engine and voices may be longer.
    const std::set<std::string> shortEffects = {"click.wav",  "buttondown.wav", "selection.wav",
                                                "start2.wav", "start.mp3",      "sparkle.mp3",
                                                "particles_sparkle.mp3"};
    // Set before SDL_Init, which picks its audio driver from the environment; the dummy driver
    // lets the check run on a machine with no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "cannot open the mixer: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MP3);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The mixer may open with another rate or channel count than was asked for, so the lengths
    // below use the values it reports.
    Mix_QuerySpec(&freq, &format, &channels);

    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (endsWith(n, ".wav") || endsWith(n, ".mp3")) names.push_back(n);
        }
        closedir(d);
    }
    int failures = 0;
    // A directory that cannot be opened also ends up here with no names, so a wrong path fails
    // instead of passing with nothing checked.
    if (names.empty()) {
        std::fprintf(stderr, "no sounds in %s\n", dir.c_str());
        failures++;
    }
    for (const std::string& n : names) {
        Mix_Chunk* c = Mix_LoadWAV((dir + "/" + n).c_str());
        if (!c) {
            std::fprintf(stderr, "%s: does not load: %s\n", n.c_str(), Mix_GetError());
            failures++;
            continue;
        }
        const auto* samples = reinterpret_cast<const Sint16*>(c->abuf);
        const std::size_t count = c->alen / sizeof(Sint16);
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        // count covers all channels together: 88200 samples in stereo at 44100 Hz are 88200 / 2 /
        // 44100 = 1.0 s, which already fails the limit for short effects.
        const double seconds = double(count) / channels / freq;
        std::printf("%-24s %6.2f s  peak %5.3f\n", n.c_str(), seconds, peak / 32768.0);
        if (peak < 328) {  // quieter than -40 dBFS throughout
            std::fprintf(stderr, "%s: silent\n", n.c_str());
            // A sound can add two failures, silent and too long, so the final number counts
            // problems and not files.
            failures++;
        }
        if (shortEffects.count(n) && seconds >= 1.0) {
            std::fprintf(stderr, "%s: %.2f s is too long for a short effect\n", n.c_str(), seconds);
            failures++;
        }
        Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    std::printf("%zu sounds, %d problems\n", names.size(), failures);
    return failures == 0 ? 0 : 1;
}
