#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "app/host/RecordingHost.h"

namespace web {

namespace {

// A new tab, so the game stays where it is. Where the browser blocks the tab, the page offers
// the address as a link for the grown-up to follow.
EM_JS(void, js_open_store, (const char* urlPtr), {
    var url = UTF8ToString(urlPtr);
    var tab = window.open(url, "_blank", "noopener");
    if (!tab && Module.snowbusOfferLink) Module.snowbusOfferLink(url);
});

void openStore(const std::string& url) { js_open_store(url.c_str()); }

}  // namespace

void installWebHost() {
    static host::RecordingHost host(openStore);
    host::installHostBridge(&host);
}

}  // namespace web
