#include "app/AppDelegate.h"

#include "app/Globals.h"
#include "app/Routes.h"
#include "frost/frost.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    // red, green, blue, alpha, depth, stencil
    frost::GLView::setContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = frost::Director::instance();
    if (!director.getGLView()) director.setGLView(frost::GLView::create("My Game"));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    // The game follows one finger, the first down: a second finger (or a palm) must not yank
    // what the first one drags, nor drop it.
    director.eventDispatcher().setSingleTouch(true);
    app::registerGlobalsInTrace();
    // No design resolution: points are the screen's own and every scene scales itself.
    // The host fills in the routes before launching; without a title screen there is no game.
    app::SceneMaker home = app::routeTo(app::Route::Home);
    if (!home) {
        frost::log("launch: no title screen (the routes were not filled in)");
        return false;
    }
    director.runWithScene(home());
    return true;
}

// Only the frame loop stops; music and effects are left as they are.
void AppDelegate::applicationDidEnterBackground() { frost::Director::instance().stopAnimation(); }
void AppDelegate::applicationWillEnterForeground() { frost::Director::instance().startAnimation(); }
