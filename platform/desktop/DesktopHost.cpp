#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>

#include "app/GrownUpGate.h"
#include "app/host/AdmobHelper.h"
#include "app/host/HostBridge.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace {

void record(const char* call) { frost::TraceEvent("host").str("call", call).emit(); }

// The desktop stand-in for the host activity. Method ids point into the table below;
// host strings are heap copies, freed when their local reference is deleted.
class DesktopHost final : public host::HostBridge {
public:
    explicit DesktopHost(bool headless) : headless_(headless) {}

    bool findStaticMethod(host::StaticMethod& out, const char* classPath, const char* name,
                          const char* descriptor) override {
        if (std::string(classPath) != AppActivityClassName) return false;
        for (const Method& m : kMethods) {
            if (std::string(name) == m.name && std::string(descriptor) == m.descriptor) {
                out.env = this;
                out.cls = &classRef_;
                out.method = const_cast<Method*>(&m);
                return true;
            }
        }
        return false;
    }

    void callStaticVoid(const host::StaticMethod& m) override {
        record(static_cast<const Method*>(m.method)->name);
    }

    void callStaticVoid(const host::StaticMethod& m, host::StringRef arg) override {
        const std::string& url = *static_cast<std::string*>(arg);
        frost::TraceEvent("host")
            .str("call", static_cast<const Method*>(m.method)->name)
            .str("arg", url)
            .emit();
        // In front of the store page: the game's own gate, drawn over the scene.
        const bool headless = headless_;
        app::GrownUpGate::open([url, headless] { openStorePage(url, headless); });
    }

    host::StringRef newString(host::Env, const char* utf8) override {
        return new std::string(utf8 ? utf8 : "");
    }

    void deleteLocalRef(host::Env, void* ref) override {
        if (ref != &classRef_) delete static_cast<std::string*>(ref);
    }

private:
    struct Method {
        const char* name;
        const char* descriptor;
    };
    static constexpr Method kMethods[] = {
        {"loadAdmob", "()V"},
        {"showAd", "()V"},
        {"hideAd", "()V"},
        {"showMoreApps", "(Ljava/lang/String;)V"},
    };

    // After a right answer. Headless runs only record it: a test never starts a browser.
    static void openStorePage(const std::string& url, bool headless) {
        frost::TraceEvent("open_url").str("url", url).emit();
        if (headless) return;
        std::string why;
        if (!browserOpener(&why) || SDL_OpenURL(url.c_str()) != 0) {
            if (why.empty()) why = SDL_GetError();
            frost::log("could not open %s in the browser: %s", url.c_str(), why.c_str());
        }
    }

    // SDL hands the address to xdg-open on Linux and reports success even when there is none,
    // so look for it first.
    static bool browserOpener(std::string* why) {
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

    bool headless_;
    int classRef_ = 0;
};

}  // namespace

void installDesktopHost(bool headless) {
    static DesktopHost* current = nullptr;
    DesktopHost* old = current;
    current = new DesktopHost(headless);
    host::installHostBridge(current);
    delete old;
}
