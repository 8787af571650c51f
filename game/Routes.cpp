#include "game/Routes.h"

#include "app/Routes.h"
#include "scenes/bodyshop/BodyPartsScene.h"
#include "scenes/busstop/CleaningLayer.h"
#include "scenes/giftshop/GiftLayer1.h"
#include "scenes/giftshop/GiftLayer2.h"
#include "scenes/giftshop/GiftLayer3.h"
#include "scenes/giftshop/GiftLayer4.h"
#include "scenes/home/BusScene.h"
#include "scenes/home/HelloWorld.h"
#include "scenes/home/SelectionScene.h"
#include "scenes/service/RepairingScene.h"

namespace game {

void installRoutes() {
    using app::Route;
    app::setRoute(Route::Home, &HelloWorld::createScene);
    app::setRoute(Route::Map, &SelectionScene::createScene);
    app::setRoute(Route::Ride, &BusScene::createScene);
    // Destinations by selectLayer: 1 gift shop, 2 bus stop, 3 service centre, 4 body shop.
    // A place without its scene yet stays unset, and the ride waits there.
    app::setRoute(Route::GiftShop, &GiftLayer1::createScene);
    app::setRoute(Route::BusStop, &CleaningLayer::createScene);
    app::setRoute(Route::ServiceCentre, &RepairingScene::createScene);
    app::setRoute(Route::BodyShop, &BodyPartsScene::createScene);
    // The gift shop's own chain, GiftLayer1 -> 2 -> 3 -> 4, goes under GiftWrapping,
    // GiftCheckout and GiftPayment.
    app::setRoute(Route::GiftWrapping, &GiftLayer2::createScene);
    app::setRoute(Route::GiftCheckout, &GiftLayer3::createScene);
    app::setRoute(Route::GiftPayment, &GiftLayer4::createScene);
}

}  // namespace game
