#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>

#include "app/host/RecordingHost.h"
#include "frost/log.h"

namespace {

// SDL hands the address to xdg-open on Linux and reports success even when there is none, so
// look for it first.
bool browserOpener(std::string* why) {
#ifdef __linux__
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    *why = "xdg-open was not found (Debian: apt-get install xdg-utils)";
    return false;
#else
    (void)why;
    return true;
#endif
}

// After a right answer at the gate.
bool openStorePage(const std::string& url) {
    std::string why;
    if (!browserOpener(&why) || SDL_OpenURL(url.c_str()) != 0) {
        if (why.empty()) why = SDL_GetError();
        frost::log("could not open %s in the browser: %s", url.c_str(), why.c_str());
        return false;
    }
    return true;
}

host::Opener desktopOpener(bool headless) {
    host::Opener opener;
    if (!headless) opener.open = openStorePage;
    return opener;
}

// The desktop stand-in for the host activity. Headless runs only record the store page: a test
// never starts a browser.
class DesktopHost final : public host::RecordingHost {
public:
    explicit DesktopHost(bool headless) : RecordingHost(desktopOpener(headless)) {}
};

}  // namespace

void installDesktopHost(bool headless) {
    static DesktopHost* current = nullptr;
    DesktopHost* old = current;
    current = new DesktopHost(headless);
    host::installHostBridge(current);
    delete old;
}
