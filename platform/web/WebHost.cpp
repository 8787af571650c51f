#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "app/GrownUpGate.h"
#include "app/host/AdmobHelper.h"
#include "app/host/HostBridge.h"
#include "frost/trace.h"

namespace web {

namespace {

// A new tab, so the game stays where it is. Where the browser blocks the tab, the page offers
// the address as a link for the grown-up to follow.
EM_JS(void, js_open_store, (const char* urlPtr), {
    var url = UTF8ToString(urlPtr);
    var tab = window.open(url, "_blank", "noopener");
    if (!tab && Module.snowbusOfferLink) Module.snowbusOfferLink(url);
});

// Method ids point into the table below; host strings are heap copies, freed when their local
// reference is deleted.
class WebHost final : public host::HostBridge {
public:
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
        frost::TraceEvent("host").str("call", static_cast<const Method*>(m.method)->name).emit();
    }

    // The store page, behind the game's own grown-up gate.
    void callStaticVoid(const host::StaticMethod& m, host::StringRef arg) override {
        const std::string& url = *static_cast<std::string*>(arg);
        frost::TraceEvent("host")
            .str("call", static_cast<const Method*>(m.method)->name)
            .str("arg", url)
            .emit();
        app::GrownUpGate::open([url] {
            frost::TraceEvent("open_url").str("url", url).emit();
            js_open_store(url.c_str());
        });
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
    int classRef_ = 0;
};

}  // namespace

void installWebHost() {
    static WebHost host;
    host::installHostBridge(&host);
}

}  // namespace web
