#include "platform/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/host/AdmobHelper.h"
#include "app/host/HostBridge.h"
#include "frost/log.h"
#include "frost/trace.h"

namespace {

void record(const char* call) { frost::TraceEvent("host").str("call", call).emit(); }

// A sum for grown-ups in front of the browser: three answers, only one right; Cancel or Escape
// opens nothing. Its own random source, so the game's seeded one keeps its sequence.
bool grownUpSaysYes() {
    static std::mt19937 rng{std::random_device{}()};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int a = pick(12, 49), b = pick(12, 49), sum = a + b;
    int answers[3] = {sum, sum + pick(1, 5), sum - pick(1, 5)};
    std::shuffle(std::begin(answers), std::end(answers), rng);

    std::string labels[3];
    SDL_MessageBoxButtonData buttons[4] = {};
    for (int i = 0; i < 3; ++i) {
        labels[i] = std::to_string(answers[i]);
        buttons[i] = {0, answers[i] == sum ? 1 : 0, labels[i].c_str()};
    }
    buttons[3] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"};
    const std::string question = "This opens our games in the web browser.\n\nWhat is " +
                                 std::to_string(a) + " + " + std::to_string(b) + "?";
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GetKeyboardFocus();
    box.title = "For grown-ups";
    box.message = question.c_str();
    box.numbuttons = 4;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        frost::log("grown-up check could not be shown: %s", SDL_GetError());
        return false;
    }
    return chosen == 1;
}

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
        if (!headless_) openStorePage(url);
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

    // Blocks the game loop while the check is up; the loop's step is capped, so no timer jumps.
    void openStorePage(const std::string& url) {
        if (!grownUpSaysYes()) return;
        if (SDL_OpenURL(url.c_str()) != 0)
            frost::log("could not open %s: %s", url.c_str(), SDL_GetError());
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
