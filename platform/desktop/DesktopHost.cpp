#include "platform/desktop/DesktopHost.h"

#include <string>

#include "app/host/HostBridge.h"
#include "frost/trace.h"

namespace {

void record(const char* call) { frost::TraceEvent("host").str("call", call).emit(); }

// The desktop stand-in for the host activity. Method ids are indices into the table below;
// host strings are heap copies, freed when their local reference is deleted.
class DesktopHost final : public host::HostBridge {
public:
    explicit DesktopHost(bool headless) : headless_(headless) {}

    bool findStaticMethod(host::StaticMethod& out, const char* classPath, const char* name,
                          const char* descriptor) override {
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

    void openStorePage(const std::string& url) { (void)url; }

    bool headless_;
    int classRef_ = 0;
};

}  // namespace

void installDesktopHost(bool headless) {
    static DesktopHost* current = nullptr;
    delete current;
    current = new DesktopHost(headless);
    host::installHostBridge(current);
}
