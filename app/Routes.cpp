/*
 * Keeps one scene maker per route in a table indexed by the enum's value; entries are null until
 * set.
 */
#include "app/Routes.h"

namespace app {

namespace {
SceneMaker routes[kRouteCount] = {};
}  // namespace

bool destinationRoute(int destination, Route* route) {
    static constexpr Route kDestinations[] = {Route::GiftShop, Route::BusStop,
                                              Route::ServiceCentre, Route::BodyShop};
    // On failure *route keeps its old value. Destination 3 reads entry 2, ServiceCentre.
    if (destination < 1 || destination > 4) return false;
    *route = kDestinations[destination - 1];
    return true;
}

void setRoute(Route route, SceneMaker make) { routes[static_cast<int>(route)] = make; }

SceneMaker routeTo(Route route) { return routes[static_cast<int>(route)]; }

}  // namespace app
