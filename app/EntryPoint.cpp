/*
 * Logs the start through the given hook or the engine, then returns one delegate built on first
 * call.
 */
#include "app/EntryPoint.h"

#include "frost/log.h"

namespace app {

AppDelegate* nativeEntryPoint(const char* entryPoint, PlatformLog platformLog) {
    if (platformLog)
        platformLog("main", entryPoint);
    else
        frost::log("main: %s", entryPoint);
    static AppDelegate delegate;
    return &delegate;
}

}  // namespace app
