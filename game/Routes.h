#pragma once
// The composition of the game: the one place above app/ and scenes/ that knows every scene class
// and says which one stands behind each route. Every host calls it once, before the game launches.
namespace game {

// Fills in the routes of app/Routes.h for every scene that exists. Calling it again is harmless.
void installRoutes();

}  // namespace game
