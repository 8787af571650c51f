#include "scenes/home/HelloWorld.h"

#include <vector>

#include "app/Sound.h"
#include "app/host/AdmobHelper.h"

using namespace frost;

bool HelloWorld::init() {
    if (!GameLayer::init()) return false;
    setName("HelloWorld");
    app::prepareEffects({"bus_run.wav", "start.mp3", "start2.wav"});

    if (AdmobHelper::isAdShowing) AdmobHelper::hideAd();
    touchActive = true;

    background = addScaledSprite("bg_home.png", "background", 512, 384);

    title = addScaledSprite("title.png", "title", 512, 1200);
    // Both title pictures sit on the board in its own pixels. The board is already scaled to
    // the screen, so they are not scaled again: that would cut the letters off at both ends on
    // any screen but 1024 x 768.
    title1 = app::addChildSprite(title, "title_1.png", "title1", {415, 145});
    title2 = app::addChildSprite(title, "title_2.png", "title2", {415, 145});
    title2->runAction(repeatForever(blink(1.0f, 1)));

    dustParticles = addScaledParticles("back_dusty_particles.plist", "dustParticles", 512, 384);

    bus = addScaledSprite("bus_1.png", "bus", 445, 380);
    tree1 = addScaledSprite("tree_1.png", "tree1", 45, 358);
    tree2 = addScaledSprite("tree_2.png", "tree2", 365, 272);
    snowman = addScaledSprite("snowman_1.png", "snowman", 775, 100);

    // Play turns about its right edge. It is scaled like the rest of the screen, so that it
    // covers the same share of it (and is touched where it is seen) at every size.
    playButton = addScaledSprite("play.png", "playButton", 612, -1500);
    playButton->setAnchorPoint({1, 0.5f});

    moreButton = addScaledSprite("more.png", "moreButton", 125, -300);
    const char* soundImage = app::applyMenuMusic();
    soundButton = addScaledSprite(soundImage, "soundButton", 900, -300);

    buildExitPopup();

    scheduleOnce(&HelloWorld::busAction, 0.5f);
    registerListeners();
    return true;
}

void HelloWorld::busAction(float) {
    bus_animation();
    scheduleOnce(&HelloWorld::actions, 3.0f);
}

void HelloWorld::bus_animation() {
    scheduleOnce(&HelloWorld::busSound, 0.5f);
    // 36 frames of 0.1 s last 3.6 s, so the bus is still moving for 0.6 s when actions() starts at
    // 3.0 s.
    busFrames = Animation::create(app::numberedFiles("bus_%d.png", 1, 36), 0.1f);
    busAnimate = bus->runAction(animate(busFrames));
}

void HelloWorld::busSound(float) { app::playEffect("bus_run.wav"); }

void HelloWorld::actions(float) {
    title->runAction(sequence(moveTo(0.8f, designPoint(512, 650)), moveTo(0.2f, designPoint(512, 660))));
    playButton->runAction(sequence(jumpTo(0.2f, designPoint(612, 224), 20 * yScale, 1), rotateBy(0.3f, 360),
                                   rotateTo(0.2f, 20), rotateTo(0.2f, -20), rotateTo(0.2f, 20),
                                   rotateTo(0.2f, -20), rotateTo(0.2f, 0)));
    moreButton->runAction(sequence(moveTo(0.8f, designPoint(125, 50)), moveTo(0.2f, designPoint(125, 40))));
    soundButton->runAction(sequence(moveTo(0.8f, designPoint(900, 50)), moveTo(0.2f, designPoint(900, 40))));
    snowman_animation();
}

void HelloWorld::snowman_animation() {
    snowmanFrames = Animation::create({"snowman_1.png", "snowman_2.png"}, 0.6f);
    snowmanAnimate = snowman->runAction(repeatForever(animate(snowmanFrames)));
}

void HelloWorld::ClickedPlay(Node*) {
    // The timers of the first touch stay: a second touch neither delays nor repeats them.
    scheduleOnce(&HelloWorld::playAction, 2.0f);
    scheduleOnce(&HelloWorld::particleVisibleFalse, 0.5f);
    app::playEffect("start.mp3");

    playSmoke = ParticleSystem::createSmoke();
    playSmoke->setName("playSmoke");
    playSmoke->setPosition(designPoint(512, 224));
    // Its puffs and their spread (50 design points) follow the screen.
    playSmoke->setScale(xScale, yScale);
    playSmoke->setPosVar({50, 50});
    addChild(playSmoke);
    playSmoke->setStartColor({1, 1, 1, 1});
    playSmoke->setEndColor({1, 1, 1, 1});

    playButton->setPosition(designPoint(512, 224));
    playButton->setAnchorPoint({0.6f, 0.6f});
    // Grows to 1.2 times its screen size and back; hops 2 design points high.
    const float hop = 2 * yScale;
    playButton->runAction(sequence(
        spawn(rotateBy(0.6f, 360),
              sequence(scaleTo(0.3f, 1.2f * xScale, 1.2f * yScale), scaleTo(0.3f, xScale, yScale))),
        jumpTo(0.1f, designPoint(522, 274), hop, 1), jumpTo(0.1f, designPoint(522, 234), hop, 1),
        jumpTo(0.1f, designPoint(522, 274), hop, 1), jumpTo(0.1f, designPoint(522, 234), hop, 1),
        rotateTo(0.1f, 10), rotateTo(0.1f, -20), rotateTo(0.1f, 0)));
}

void HelloWorld::particleVisibleFalse(float) {
    // Every puff goes, not only the newest: one left by an earlier touch would stay on screen.
    // Gone from sight, they leave the scene too.
    for (Node* child : std::vector<Node*>(getChildren()))
        if (child->getName() == "playSmoke") removeChild(child);
    playSmoke = nullptr;
    app::playEffect("start2.wav");
}

void HelloWorld::playAction(float) { changeScene(app::Route::Map, 1.0f); }

void HelloWorld::ClickedMoreGames(Node*) { openMoreGames(moreButton); }

void HelloWorld::ClickedSound(Node*) { app::toggleSound(soundButton, xScale, yScale); }

void HelloWorld::beforeGameTouch(Touch* touch) { logTouchBegan(touch); }

// The tests are independent, not a chain of else-ifs: where two buttons overlapped, one touch
// would run both callbacks.
void HelloWorld::gameTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    if (app::hit(playButton, p)) runCallback(playButton, &HelloWorld::ClickedPlay);
    if (app::hit(moreButton, p)) runCallback(moreButton, &HelloWorld::ClickedMoreGames);
    if (app::hit(soundButton, p)) runCallback(soundButton, &HelloWorld::ClickedSound);
}

void HelloWorld::onTouchMoved(Touch* touch, Event*) { logTouchMoved(touch); }
