#include "scenes/home/BusScene.h"

#include "app/Globals.h"
#include "app/Sound.h"
#include "app/activity/Motions.h"

using namespace frost;

namespace {

struct Destination {
    const char* place;
    const char* place1;
    const char* place2;
    const char* jingle;            // nullptr: none
    void (BusScene::*next)(float);  // the scene change 5 s into the ride, or nullptr
};

// By selectLayer; index 0 stands for every value outside 1..4. Where each place leads is its
// route (app/Routes.h).
const Destination kDestinations[] = {
    {"giftshop2.png", "giftshop2_1.png", "giftshop2_2.png", nullptr, nullptr},
    {"giftshop2.png", "giftshop2_1.png", "giftshop2_2.png", "giftshop.mp3", &BusScene::GiftLayer},
    {"busstop2.png", "busstop2_1.png", "busstop2_2.png", "busstop.mp3", &BusScene::CleaningLayer},
    {"servicecenter2.png", "servicecenter2_1.png", "servicecenter2_2.png", "servicecenter.mp3",
     &BusScene::RepairingLayer},
    {"bodyshop2.png", "bodyshop2_1.png", "bodyshop2_2.png", "bodyshop.mp3", &BusScene::BodyPartsLayer},
};

const Destination& destination(int choice) {
    return kDestinations[choice >= 1 && choice <= 4 ? choice : 0];
}

}  // namespace

bool BusScene::init() {
    if (!GameLayer::init()) return false;
    setName("BusScene");

    // Both timers count from the build, not from the bus frames. A place whose scene is not
    // there yet gets its jingle but no scene change: the ride waits, as for no choice at all.
    const Destination& dest = destination(selectLayer);
    app::prepareEffects({"bus_run.wav"});
    if (dest.jingle) app::prepareEffects({dest.jingle});
    app::Route next;
    if (dest.jingle) scheduleOnce(&BusScene::LayerSound, 3.0f);
    if (dest.next && app::destinationRoute(selectLayer, &next) && app::hasRoute(next))
        scheduleOnce(dest.next, 5.0f);

    addScaledSprite("bg_bus.png", "background", 512, 384);
    star1 = addScaledSprite("star_1.png", "star1", 512, 608);
    star2 = addScaledSprite("star_2.png", "star2", 512, 608);
    app::twinkle(star1, star2);
    place = addScaledSprite(dest.place, "place", 180, 390);
    place1 = addScaledSprite(dest.place1, "place1", 170, 535);
    place2 = addScaledSprite(dest.place2, "place2", 170, 535);
    place2->runAction(repeatForever(blink(1.5f, 1)));
    bus = addScaledSprite("bus2_1.png", "bus", 770, 210);
    santa = addScaledSprite("santa.png", "santa", 915, 90);

    buildExitPopup();

    scheduleOnce(&BusScene::busAction, 0.5f);
    registerListeners();
    return true;
}

void BusScene::busAction(float) { bus_animation(); }

void BusScene::bus_animation() {
    busFrames = Animation::create(app::numberedFiles("bus2_%d.png", 1, 23), 0.1f);
    busAnimate = bus->runAction(animate(busFrames));
    app::playEffect("bus_run.wav");
}

void BusScene::LayerSound(float) {
    if (const char* jingle = destination(selectLayer).jingle) app::playEffect(jingle);
}

void BusScene::GiftLayer(float) { changeScene(app::Route::GiftShop, 1.0f); }
void BusScene::CleaningLayer(float) { changeScene(app::Route::BusStop, 1.0f); }
void BusScene::RepairingLayer(float) { changeScene(app::Route::ServiceCentre, 1.0f); }
void BusScene::BodyPartsLayer(float) { changeScene(app::Route::BodyShop, 1.0f); }

void BusScene::beforeGameTouch(Touch* touch) { logTouchBegan(touch); }

void BusScene::onTouchMoved(Touch* touch, Event*) { logTouchMoved(touch); }
