#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "app/GrownUpGate.h"
#include "app/host/RecordingHost.h"
#include "frost/director.h"

namespace web {

namespace {

// A new tab, so the game stays where it is. Without "noopener": with it the browser answers null
// whether or not the tab opened. The new page is cut off from this one at once instead.
EM_JS(int, js_open_store, (const char* urlPtr), {
    var url = UTF8ToString(urlPtr);
    var tab = null;
    try { tab = window.open(url, "_blank"); } catch (e) { tab = null; }
    if (!tab) return 0;
    try { tab.opener = null; } catch (e) {}
    return 1;
});

// The page's link to the store, laid over a part of the game (shares of the page, from its top
// left), for a grown-up to follow where the browser kept the tab from opening.
EM_JS(void, js_show_store_link, (const char* urlPtr, double left, double top, double width, double height), {
    if (Module.snowbusShowStoreLink) Module.snowbusShowStoreLink(UTF8ToString(urlPtr), left, top, width, height);
});
EM_JS(void, js_hide_store_link, (), {
    if (Module.snowbusHideStoreLink) Module.snowbusHideStoreLink();
});

host::Opener webOpener() {
    host::Opener opener;
    opener.open = [](const std::string& url) { return js_open_store(url.c_str()) != 0; };
    opener.showLink = [](const std::string& url, frost::Rect where) {
        // The canvas is the whole page and the game's points are stretched over it.
        const frost::Size page = frost::Director::instance().getWinSize();
        if (page.width <= 0 || page.height <= 0) return;
        js_show_store_link(url.c_str(), where.minX() / page.width, 1.0 - where.maxY() / page.height,
                           where.size.width / page.width, where.size.height / page.height);
    };
    opener.hideLink = [] { js_hide_store_link(); };
    return opener;
}

}  // namespace

void installWebHost() {
    static host::RecordingHost host(webOpener());
    host::installHostBridge(&host);
}

}  // namespace web

extern "C" {

// The page's store link was followed.
EMSCRIPTEN_KEEPALIVE void snowbus_store_link_followed() { app::GrownUpGate::linkFollowed(); }

}  // extern "C"
