#include "app/Downloads.h"

namespace app {

namespace {
Downloads* current = nullptr;
}  // namespace

// The names of platform/web/packs.txt. A place's piece needs the ride's, which holds what every
// place shows.
const char* downloadFor(Route route) {
    switch (route) {
        case Route::Home:
        case Route::Map: return "";
        case Route::Ride: return "ride";
        case Route::GiftShop:
        case Route::GiftWrapping:
        case Route::GiftCheckout:
        case Route::GiftPayment: return "giftshop";
        case Route::BusStop: return "busstop";
        case Route::ServiceCentre: return "service";
        case Route::BodyShop: return "bodyshop";
    }
    return "";
}

void setDownloads(Downloads* downloads) { current = downloads; }

Downloads* downloads() { return current; }

}  // namespace app
