#pragma once
// Which scene follows which. Scenes never include one another and app includes no scene: a scene
// asks for a route, and the composition code above both (game/Routes.cpp) says which scene class
// stands behind it.
//
//   changeScene(app::Route::Map, 1.0f);            // in a scene: OK on the well-done note
//   app::setRoute(app::Route::BodyShop, &BodyPartsScene::createScene);   // in game/ only
//
// A route nobody has filled in yet leads nowhere: asking for it does nothing, so a scene whose
// next scene is not built yet simply stays (the ride waits at a place that has no scene).
namespace frost {
class Scene;
}

namespace app {

// Makes a new scene (a scene class's createScene).
using SceneMaker = frost::Scene* (*)();

enum class Route {
    Home,           // the title screen (HelloWorld): launch, the Home button, Exit
    Map,            // the destination map (SelectionScene): Play, OK on every well-done note
    Ride,           // the bus ride (BusScene), after a destination is chosen
    GiftShop,       // destination 1, the gift shop's first scene (GiftLayer1)
    BusStop,        // destination 2 (CleaningLayer)
    ServiceCentre,  // destination 3 (RepairingScene)
    BodyShop,       // destination 4 (BodyPartsScene)
    GiftWrapping,   // after GiftLayer1: GiftLayer2
    GiftCheckout,   // after GiftLayer2: GiftLayer3
    GiftPayment,    // after GiftLayer3: GiftLayer4
};
constexpr int kRouteCount = static_cast<int>(Route::GiftPayment) + 1;

// The first scene of destination 1..4 (the values of selectLayer); false for any other value.
bool destinationRoute(int destination, Route* route);

// Filled in once at start-up by the composition code; nullptr clears a route.
void setRoute(Route route, SceneMaker make);
// The scene maker behind a route, or nullptr while nobody has filled it in.
SceneMaker routeTo(Route route);
inline bool hasRoute(Route route) { return routeTo(route) != nullptr; }

}  // namespace app
