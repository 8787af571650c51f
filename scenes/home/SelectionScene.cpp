/*
 * Lays out the map and turns a touch into a number for the next scene. gameTouchBegan matches the
 * touch against the sprites and runs the handler of the one that was hit; a building's handler
 * passes its number, its sprite and its star point to chooseDestination. That writes the global
 * selectLayer and sets the timer for nextLayer, and the ride reads selectLayer to pick its
 * pictures and its jingle. The sprites are filled in by init, which registers the touch listeners
 * last.
 */
#include "scenes/home/SelectionScene.h"

#include <string>

#include "app/Globals.h"
#include "app/Sound.h"
#include "app/activity/Motions.h"
#include "app/host/AdmobHelper.h"

using namespace frost;

// Design points of the buildings (also where their stars burst) and of their signs.
namespace {
using BuildingPictures = SelectionScene::BuildingPictures;
constexpr BuildingPictures kGiftshopPictures{"giftshop.png", "giftshop_1.png", "giftshop_2.png"};
constexpr BuildingPictures kBusstopPictures{"busstop.png", "busstop_1.png", "busstop_2.png"};
constexpr BuildingPictures kBodyshopPictures{"bodyshop.png", "bodyshop_1.png", "bodyshop_2.png"};
constexpr BuildingPictures kServicecenterPictures{"servicecenter.png", "servicecenter_1.png",
                                                  "servicecenter_2.png"};
constexpr Vec2 kGiftshop{520, 225}, kGiftshopSign{530, 305};
constexpr Vec2 kBusstop{885, 377}, kBusstopSign{886, 475};
constexpr Vec2 kBodyshop{165, 372}, kBodyshopSign{152, 468};
constexpr Vec2 kServicecenter{615, 580}, kServicecenterSign{642, 660};
}  // namespace

bool SelectionScene::init() {
    if (!GameLayer::init()) return false;
    setName("SelectionScene");
    app::prepareEffects({"selection.wav"});

    if (AdmobHelper::isAdShowing) AdmobHelper::hideAd();
    AdmobHelper::loadAdmob();
    touchActive = true;

    addScaledSprite("bg_select.png", "background", 512, 384);

    dustParticles = addScaledParticles("back_dusty_particles.plist", "dustParticles", 512, 384);

    buildBuilding("giftshop", kGiftshopPictures, kGiftshop, kGiftshopSign, giftshop, giftshop1, giftshop2);
    buildBuilding("busstop", kBusstopPictures, kBusstop, kBusstopSign, busstop, busstop1, busstop2);
    buildBuilding("bodyshop", kBodyshopPictures, kBodyshop, kBodyshopSign, bodyshop, bodyshop1, bodyshop2);
    buildBuilding("servicecenter", kServicecenterPictures, kServicecenter, kServicecenterSign, servicecenter, servicecenter1,
                  servicecenter2);

    // Both buttons wait below the screen, at design y -300, until actions brings them up a second
    // after the build.
    moreButton = addScaledSprite("more.png", "moreButton", 125, -300);
    const char* soundImage = app::applyMenuMusic();
    soundButton = addScaledSprite(soundImage, "soundButton", 900, -300);

    buildExitPopup();

    scheduleOnce(&SelectionScene::actions, 1.0f);
    registerListeners();
    return true;
}

// Fills the three sprite references it is given, so the members passed in are null until it has
// run. The node names grow from one word: "giftshop" gives giftshop1 for the sign and giftshop2
// for the copy, which lies on the same point and blinks over it.
void SelectionScene::buildBuilding(const char* name, const BuildingPictures& pictures, Vec2 at,
                                   Vec2 signAt, Sprite*& building, Sprite*& sign, Sprite*& signBlink) {
    const std::string n(name);
    building = addScaledSprite(pictures.building, name, at.x, at.y);
    app::pulse(*this, building, 1.03f, 1.0f);
    sign = addScaledSprite(pictures.sign, (n + "1").c_str(), signAt.x, signAt.y);
    signBlink = addScaledSprite(pictures.signBlink, (n + "2").c_str(), signAt.x, signAt.y);
    signBlink->runAction(repeatForever(blink(1.0f, 1)));
}

// Each button rises 10 design points past its place, to y 50, and settles back at 40.
void SelectionScene::actions(float) {
    moreButton->runAction(sequence(moveTo(0.8f, designPoint(125, 50)), moveTo(0.2f, designPoint(125, 40))));
    soundButton->runAction(sequence(moveTo(0.8f, designPoint(900, 50)), moveTo(0.2f, designPoint(900, 40))));
}

// The number has to be stored before nextLayer runs, because changeScene is given only the route
// and the ride looks the place up in selectLayer.
void SelectionScene::chooseDestination(int destination, Sprite* building, Vec2 burstAt) {
    selectLayer = destination;
    app::pressAnimation(building, xScale, yScale, 0.9f);
    particleMethod("cloth_stars.plist", designPoint(burstAt.x, burstAt.y));
    app::playEffect("selection.wav");
    // A second choice within the half second changes the destination, not the time.
    scheduleOnce(&SelectionScene::nextLayer, 0.5f);
}

// The numbers are indexes into the ride's table of places, so both have to keep the same order: 3
// is the service centre and 4 the body shop, although init builds those two the other way round.
void SelectionScene::ClickedGiftshop(Node*) { chooseDestination(1, giftshop, kGiftshop); }
void SelectionScene::ClickedBusStop(Node*) { chooseDestination(2, busstop, kBusstop); }
void SelectionScene::ClickedServiceCentre(Node*) { chooseDestination(3, servicecenter, kServicecenter); }
void SelectionScene::ClickedBodyshop(Node*) { chooseDestination(4, bodyshop, kBodyshop); }

void SelectionScene::particleMethod(const char* file, Vec2 position) {
    // keepNewest leaves the new burst in starParticles, so the lines below set up that one and not
    // a burst from an earlier touch. The position is a screen point already, converted by the
    // caller.
    app::keepNewest(starParticles, ParticleSystem::create(file));
    starParticles->setName("starParticles");
    starParticles->setPosition(position);
    starParticles->setScale(xScale, yScale);
    starParticles->setPosVar({50, 50});
    addChild(starParticles);
    frost::log("particle Called");
}

void SelectionScene::nextLayer(float) { changeScene(app::Route::Ride, 0.5f); }

void SelectionScene::ClickedMoreGames(Node*) { openMoreGames(moreButton); }

void SelectionScene::ClickedSound(Node*) { app::toggleSound(soundButton, xScale, yScale); }

void SelectionScene::beforeGameTouch(Touch* touch) { logTouchBegan(touch); }

void SelectionScene::gameTouchBegan(Touch* touch) {
    // The six tests are independent of each other, and a hit does not end the method.
    Vec2 p = touch->getLocation();
    // Only the buildings themselves are targets, not their signs.
    if (app::hit(giftshop, p)) runCallback(giftshop, &SelectionScene::ClickedGiftshop);
    if (app::hit(busstop, p)) runCallback(busstop, &SelectionScene::ClickedBusStop);
    if (app::hit(servicecenter, p)) runCallback(servicecenter, &SelectionScene::ClickedServiceCentre);
    if (app::hit(bodyshop, p)) runCallback(bodyshop, &SelectionScene::ClickedBodyshop);
    if (app::hit(moreButton, p)) runCallback(moreButton, &SelectionScene::ClickedMoreGames);
    if (app::hit(soundButton, p)) runCallback(soundButton, &SelectionScene::ClickedSound);
}

void SelectionScene::onTouchMoved(Touch* touch, Event*) { logTouchMoved(touch); }
