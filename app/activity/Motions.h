#pragma once
// Small motions the activity scenes share: a slide-in that overshoots and settles, the Home
// button's arrival, the pulse of a hint, the twinkling pair of stars.
//
//   app::slideInHome(*this);                                    // after buildHomeButton()
//   app::slideIn(tickButton, designPoint(940, 570), designPoint(950, 570), 0.5f, 0.2f);
//   app::twinkle(star1, star2);                                 // both at the same place
//   app::pulse(*this, arrow, 1.1f, 0.2f);                       // a hint arrow
#include "frost/node.h"
#include "frost/types.h"

namespace app {

class GameLayer;

// Moves to `near` over `first` seconds, then onto `rest` over `settle` seconds.
void slideIn(frost::Node* node, frost::Vec2 near, frost::Vec2 rest, float first, float settle);

// homeButton drops from (950, 1500) to (950, 710) over 1.5 s, then up to (950, 720) over 0.1 s.
void slideInHome(GameLayer& scene);

// Forever: grows to `factor` of the scene's (xScale, yScale) over `half` seconds and back over
// `half` seconds (a hint arrow, a building on the map).
void pulse(GameLayer& scene, frost::Node* node, float factor, float half);

// Forever: `a` fades in over 1 s, waits 1 s, fades out over 1 s; `b` does the opposite.
void twinkle(frost::Node* a, frost::Node* b);

}  // namespace app
