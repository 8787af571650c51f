/*
 * Defines the process-wide state and gives the trace a writer that reads the variables when it is
 * called, not when it is registered.
 */
#include "app/Globals.h"

#include "frost/trace.h"

int MUSIC = 1;
int selectLayer = 0;
int r = 0, w = 0, rb = 0, d = 0, c = 0;

namespace app {

void registerGlobalsInTrace() {
    frost::Trace::instance().setGlobalsWriter([](frost::TraceEvent& e) {
        e.integer("MUSIC", MUSIC)
            .integer("selectLayer", selectLayer)
            .integer("r", r)
            .integer("w", w)
            .integer("rb", rb)
            .integer("d", d)
            .integer("c", c);
    });
}

}  // namespace app
