#include "app/host/AdmobHelper.h"

#include "app/host/HostBridge.h"

const char* const AppActivityClassName = "com/quillmoss/snowbus/AppActivity";

bool AdmobHelper::isAdShowing = true;

namespace {

// Calls a host method taking nothing; false when the host lacks it.
bool callHost(const char* name) {
    host::HostBridge& bridge = host::hostBridge();
    host::StaticMethod m;
    if (!bridge.findStaticMethod(m, AppActivityClassName, name, "()V")) return false;
    bridge.callStaticVoid(m);
    bridge.deleteLocalRef(m.env, m.cls);
    return true;
}

}  // namespace

void AdmobHelper::loadAdmob() { callHost("loadAdmob"); }

void AdmobHelper::showAd() {
    if (callHost("showAd")) isAdShowing = true;
}

void AdmobHelper::hideAd() {
    if (callHost("hideAd")) isAdShowing = true;
}

void AdmobHelper::showMoreApps(const char* url) {
    host::HostBridge& bridge = host::hostBridge();
    host::StaticMethod m;
    if (!bridge.findStaticMethod(m, AppActivityClassName, "showMoreApps", "(Ljava/lang/String;)V"))
        return;
    // Both local references are released here: on a native game thread that never returns to
    // the JVM they would otherwise pile up with every press.
    if (host::StringRef s = bridge.newString(m.env, url)) {
        bridge.callStaticVoid(m, s);
        bridge.deleteLocalRef(m.env, s);
    }
    bridge.deleteLocalRef(m.env, m.cls);
}

const char* AdmobHelper::storeUrl() {
    return "https://play.google.com/store/search?q=pub:Quillmoss+Studio";
}
