/*
 * Answers method lookups from a fixed table and turns the calls into trace events. A successful
 * lookup hands out pointers into this object and the table, and the method pointer later gives the
 * call its name in the trace. The call with a string also builds a door from the address and the
 * opener and passes it to GrownUpGate.
 */
#include "app/host/RecordingHost.h"

#include <cstring>

#include "app/GrownUpGate.h"
#include "app/host/AdmobHelper.h"
#include "frost/trace.h"

namespace host {

namespace {

// Method ids point into this table.
struct Method {
    const char* name;
    const char* descriptor;
};
constexpr Method kMethods[] = {
    {"loadAdmob", "()V"},
    {"showAd", "()V"},
    {"hideAd", "()V"},
    {"showMoreApps", "(Ljava/lang/String;)V"},
};

const char* nameOf(const StaticMethod& m) { return static_cast<const Method*>(m.method)->name; }

}  // namespace

bool RecordingHost::findStaticMethod(StaticMethod& out, const char* classPath, const char* name,
                                     const char* descriptor) {
    if (std::strcmp(classPath, AppActivityClassName) != 0) return false;
    for (const Method& m : kMethods) {
        if (std::strcmp(name, m.name) == 0 && std::strcmp(descriptor, m.descriptor) == 0) {
            out.env = this;
            out.cls = &classRef_;
            out.method = const_cast<Method*>(&m);
            return true;
        }
    }
    return false;
}

void RecordingHost::callStaticVoid(const StaticMethod& m) {
    frost::TraceEvent("host").str("call", nameOf(m)).emit();
}

void RecordingHost::callStaticVoid(const StaticMethod& m, StringRef arg) {
    // Copied because the caller deletes its string right after this call, while the door's
    // callbacks keep using the address.
    const std::string url = *static_cast<std::string*>(arg);
    frost::TraceEvent("host").str("call", nameOf(m)).str("arg", url).emit();
    app::GrownUpGate::Door door;
    door.open = [url, opener = opener_.open] {
        frost::TraceEvent("open_url").str("url", url).emit();
        // With no opener, the trace event is all that happens and the address counts as opened.
        return !opener || opener(url);
    };
    if (opener_.showLink) {
        door.showLink = [url, show = opener_.showLink](frost::Rect where) { show(url, where); };
        door.hideLink = opener_.hideLink;
    }
    app::GrownUpGate::open(std::move(door));
}

StringRef RecordingHost::newString(Env, const char* utf8) { return new std::string(utf8 ? utf8 : ""); }

void RecordingHost::deleteLocalRef(Env, void* ref) {
    // The class handle is a member and must not be freed; any other reference is taken for a
    // string from newString().
    if (ref != &classRef_) delete static_cast<std::string*>(ref);
}

}  // namespace host
