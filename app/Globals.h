#pragma once
// Process-wide game state. Nothing is saved: every launch starts with these values.

// Sound switch: 1 on, 0 off. Only the sound buttons change it.
extern int MUSIC;
// Chosen destination: 1 gift shop, 2 bus stop, 3 service centre, 4 body shop, 0 none yet.
// Written by the destination map, read by the bus ride.
extern int selectLayer;
// The gift order, passed along the gift shop scenes: the wished gift (r) and the wrapping
// choices (w, rb, d, c). The gift shop writes them; they start at 0.
extern int r, w, rb, d, c;

namespace app {
// Registers the writer of the trace dump's "globals" event.
void registerGlobalsInTrace();
}  // namespace app
