#include "app/AppDelegate.h"

#include "app/Globals.h"
#include "frost/frost.h"
#include "scenes/home/HelloWorld.h"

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
    app::registerGlobalsInTrace();
    // No design resolution: points are the screen's own and every scene scales itself.
    director.runWithScene(HelloWorld::createScene());
    return true;
}

// Only the frame loop stops; music and effects are left as they are.
void AppDelegate::applicationDidEnterBackground() { frost::Director::instance().stopAnimation(); }
void AppDelegate::applicationWillEnterForeground() { frost::Director::instance().startAnimation(); }
