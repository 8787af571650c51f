/*
 * Gives scenes a common way to take touches, show an exit popup and move to another scene. A touch
 * enters through onTouchBegan, passes the scene's own steps and ends at the popup's buttons; a
 * button that is hit starts its handler as an action on the button's node. Handlers that leave the
 * scene end in replaceWith, which checks the route, waits for a download if one is needed and then
 * hands the new scene to the director. touchActive decides whether the scene's own touch step
 * runs, and exitChosen_ blocks changes other than Exit's. init must run before anything that uses
 * the scale factors, and the popup must be built before the listeners are registered.
 */
#include "app/GameLayer.h"

#include <cstdio>

#include "app/Downloads.h"
#include "app/GrownUpGate.h"
#include "app/Sound.h"
#include "app/host/AdmobHelper.h"

namespace app {

using frost::Vec2;

void runCallbackAction(frost::Node* node, std::function<void(frost::Node*)> fn) {
    node->runAction(frost::callBack(std::move(fn)));
}

void pressAnimation(frost::Node* node, float sx, float sy, float factor) {
    node->runAction(frost::sequence(frost::scaleTo(0.1f, factor * sx, factor * sy),
                                    frost::scaleTo(0.1f, sx, sy)));
}

// The format must take exactly one int. A result longer than 255 characters is cut there.
std::string numberedFile(const char* format, int n) {
    char name[256];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

frost::Sprite* addChildSprite(frost::Node* parent, const std::string& file,
                              const std::string& name, frost::Vec2 at, int z) {
    auto* sprite = frost::Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Passing the system already held leaves it unmarked, so the member's own system is not set to
// remove itself.
void keepNewest(frost::ParticleSystem*& member, frost::ParticleSystem* made) {
    if (member && member != made) member->setAutoRemoveOnFinish(true);
    member = made;
}

// While the earlier action runs, the new one is not used and is destroyed on return, since this
// function owns it.
void runForeverOnce(frost::Node* node, frost::ActionHandle& running, std::unique_ptr<frost::Action> forever) {
    if (!running.running()) running = node->runAction(std::move(forever));
}

std::string indexed(const std::string& member, int k) {
    return member + "[" + std::to_string(k) + "]";
}

// Both ends are included: 1 to 3 gives three names. If first is greater than last the list is
// empty.
std::vector<std::string> numberedFiles(const char* format, int first, int last) {
    std::vector<std::string> files;
    for (int i = first; i <= last; ++i) files.push_back(numberedFile(format, i));
    return files;
}

// The metrics are taken here but the scale factors only in init, so until then designOffset gives
// zero.
GameLayer::GameLayer(PopupRules rules) : rules_(rules) {
    Screen s = Screen::current();
    visibleSize = s.visibleSize;
    visibleOrigin = s.visibleOrigin;
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    prepareEffects({"click.wav"});  // the popup's and the Home button's
    Screen s = screen();
    xScale = s.xScale();
    yScale = s.yScale();
    avgScale = s.evenScale();
    return true;
}

bool GameLayer::onTouchBegan(frost::Touch* touch, frost::Event*) {
    beforeGameTouch(touch);
    // Read after the first step: closing a menu there gives the game its touches back at once.
    if (touchActive) gameTouchBegan(touch);
    anyTouchBegan(touch);
    popupHitTests(touch->getLocation());
    return true;
}

frost::Sprite* GameLayer::addScaledSprite(const char* file, const char* name, float X, float Y,
                                          int z) {
    auto* sprite = frost::Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(designPoint(X, Y));
    sprite->setScale(xScale, yScale);
    addChild(sprite, z);
    return sprite;
}

frost::ParticleSystem* GameLayer::addScaledParticles(const char* file, const char* name, float X,
                                                     float Y, int z) {
    auto* particles = frost::ParticleSystem::create(file);
    particles->setName(name);
    particles->setPosition(designPoint(X, Y));
    particles->setScale(xScale, yScale);
    addChild(particles, z);
    return particles;
}

// Scaled from a 768-point design height: a visible height of 1536 parks the shade 4000 points
// above the visible origin, well out of view.
Vec2 GameLayer::shadeParked() const {
    return {0, visibleOrigin.y + visibleSize.height / 768 * 2000};
}

frost::ColorLayer* GameLayer::addShade(const char* name, frost::Vec2 at, int z) {
    const frost::Color4B shade{0, 0, 0, 100};
    // Both ends of the gradient are the same colour, which makes a flat shade.
    auto* layer = frost::ColorLayer::createGradient(shade, shade);
    layer->setName(name);
    // From (0, 0) to the far corner of the visible area.
    layer->setContentSize({visibleOrigin.x + visibleSize.width, visibleOrigin.y + visibleSize.height});
    layer->setPosition(at);
    addChild(layer, z);
    return layer;
}

void GameLayer::buildExitPopup() {
    exitShade = addShade("exitShade", shadeParked());

    exitBox = addScaledSprite("box.png", "exitBox", 512, 2000);

    // The buttons sit in the box's own (unscaled) picture coordinates.
    notNowButton = frost::Sprite::create("not_now_button.png");
    notNowButton->setName("notNowButton");
    notNowButton->setPosition(350, 97);
    exitBox->addChild(notNowButton, 0);

    exitButton = frost::Sprite::create("exit_button.png");
    exitButton->setName("exitButton");
    exitButton->setPosition(155, 97);
    exitBox->addChild(exitButton, 0);
}

void GameLayer::buildHomeButton() {
    homeButton = frost::Sprite::create("home.png");
    homeButton->setName("homeButton");
    homeButton->setPosition(designPoint(950, 1500));
    homeButton->setScale(avgScale);
    addChild(homeButton, 0);
}

void GameLayer::registerListeners() {
    auto& events = frost::Director::instance().eventDispatcher();

    auto touch = std::make_unique<frost::EventListenerTouch>();
    touch->swallowTouches = true;
    touch->onTouchBegan = [this](frost::Touch* t, frost::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](frost::Touch* t, frost::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](frost::Touch* t, frost::Event* e) { onTouchEnded(t, e); };
    events.addTouchListener(std::move(touch), this);

    auto keys = std::make_unique<frost::EventListenerKeyboard>();
    keys->onKeyReleased = [this](frost::KeyCode k, frost::Event* e) { onKeyReleased(k, e); };
    events.addKeyListener(std::move(keys), this);
}

void GameLayer::popupHitTests(Vec2 screenPoint) {
    if (!exitBox) return;
    // The buttons are the box's children, so their bounding boxes are in its space. Converting the
    // touch takes the box's position and scale into account, even while it slides.
    Vec2 inBox = exitBox->convertToNodeSpace(screenPoint);
    if (hit(exitButton, inBox)) {
        // Exit is the last thing this scene does. Its handler runs a frame later, and the
        // timers of that frame run first: a change they start (Play's to the map, the ride's to
        // its place) would be undone by Exit, or outlive the game.
        exitChosen_ = true;
        runCallback(exitButton, &GameLayer::ClickedExit);
    }
    if (hit(notNowButton, inBox)) runCallback(notNowButton, &GameLayer::ClickedNo);
}

// The touch is used unconverted, which relies on the layer's space matching the screen's. Without
// a Home button the test simply misses.
void GameLayer::homeButtonHitTest(Vec2 screenPoint) {
    if (hit(homeButton, screenPoint)) runCallback(homeButton, &GameLayer::ClickedHome);
}

// Uses exitShade and exitBox directly, so buildExitPopup must have run first. Clearing touchActive
// stops the scene's own touch step, while the popup's buttons are still tested.
void GameLayer::onKeyReleased(frost::KeyCode, frost::Event*) {
    touchActive = false;
    exitShade->setPosition(0, 0);
    exitBox->runAction(frost::moveTo(0.25f, screenCentre()));
}

void GameLayer::ClickedNo(frost::Node*) {
    touchActive = true;
    // The shade stays while the box slides away and jumps back to its parking place at 0.23 s,
    // just before the box's 0.25 s move ends.
    exitShade->runAction(frost::sequence(frost::wait(0.23f), frost::moveTo(0, shadeParked())));
    // From now on the box waits just above the screen.
    exitBox->runAction(frost::moveTo(0.25f, designPoint(512, 1000)));
}

void GameLayer::ClickedExit(frost::Node*) {
    if (rules_.exit == ExitTo::EndApp) {
        frost::Director::instance().end();
        return;
    }
    // Calls replaceWith directly because changeScene would refuse: exitChosen_ was set when the
    // touch landed.
    replaceWith(Route::Home, 0.5f, false);
}

void GameLayer::changeScene(Route route, float fadeSeconds, bool dropTextures) {
    if (exitChosen_) return;
    replaceWith(route, fadeSeconds, dropTextures);
}

void GameLayer::replaceWith(Route route, float fadeSeconds, bool dropTextures) {
    auto& director = frost::Director::instance();
    SceneMaker make = routeTo(route);
    if (!make || getScene() != director.getRunningScene()) return;
    // The next scene's files are still coming down: the change is made once they are in (no
    // frame runs meanwhile).
    const std::string piece = downloadFor(route);
    if (Downloads* pieces = downloads(); pieces && !piece.empty() && !pieces->arrived(piece)) {
        // The callback keeps a bare pointer to this layer, so the extra reference must hold until
        // it has run. It goes through replaceWith from the start, repeating the route and
        // running-scene checks, and releases last because that may destroy the layer.
        retain();
        pieces->waitFor(piece, [this, route, fadeSeconds, dropTextures] {
            replaceWith(route, fadeSeconds, dropTextures);
            release();
        });
        return;
    }
    // Reached only once the change is certain to go ahead, and before make() builds the next
    // scene.
    if (dropTextures) frost::TextureCache::instance().removeUnusedTextures();
    director.replaceScene(make(), fadeSeconds);
}

// Where goHome comes first, the press and click still follow, as this scene goes on running during
// the fade. If Exit has been touched, goHome does nothing but the press and click still happen.
void GameLayer::ClickedHome(frost::Node*) {
    switch (rules_.home) {
    case HomeStyle::None:
        return;
    case HomeStyle::DropFadePressClick:
        goHome(true);
        if (homeButton) pressEven(homeButton);
        playEffect("click.wav");
        return;
    case HomeStyle::DropFadePressStopClick:
        goHome(true);
        if (homeButton) pressEven(homeButton);
        // Must come before the click, or it would silence the click too.
        frost::Audio::instance().stopAllEffects();
        playEffect("click.wav");
        return;
    case HomeStyle::ClickDropFade:
        playEffect("click.wav");
        goHome(true);
        return;
    case HomeStyle::PressClickDropFade:
        if (homeButton) pressEven(homeButton);
        playEffect("click.wav");
        goHome(true);
        return;
    }
}

void GameLayer::logTouchBegan(const frost::Touch* touch) {
    Vec2 p = touch->getLocation();
    frost::log("onTouchBegan x = %f, y = %f", p.x, p.y);
}

void GameLayer::logTouchMoved(const frost::Touch* touch) {
    Vec2 p = touch->getLocation();
    frost::log("OnTouchMove x = %f, y = %f", p.x, p.y);
}

void GameLayer::openMoreGames(frost::Node* button) {
    // Just after a wrong answer at the grown-up gate the button only presses: a child cannot
    // simply try again and again.
    if (GrownUpGate::waiting()) {
        pressScaled(button);
        return;
    }
    AdmobHelper::showMoreApps(AdmobHelper::storeUrl());
    pressScaled(button);
    playEffect("click.wav");
}

}  // namespace app
