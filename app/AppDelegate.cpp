// Stand-in launch until the title screen lands: shows a plain scene.
#include "app/AppDelegate.h"

#include "frost/frost.h"

namespace {
class StandInLayer : public frost::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setName("StandInLayer");
        auto* bg = frost::ColorLayer::createGradient({40, 90, 170, 255}, {200, 230, 255, 255});
        bg->setName("background");
        addChild(bg);
        frost::log("stand-in scene");
        return true;
    }
};
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    frost::GLView::setContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = frost::Director::instance();
    if (!director.getGLView()) director.setGLView(frost::GLView::create("My Game"));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(frost::createScene<StandInLayer>());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { frost::Director::instance().stopAnimation(); }
void AppDelegate::applicationWillEnterForeground() { frost::Director::instance().startAnimation(); }
