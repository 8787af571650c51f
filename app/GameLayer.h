#pragma once
// The base of every scene class: screen metrics and scale factors, the exit popup, the Back key,
// the touch and key listeners, the Home button of the activity scenes and the small helpers
// (call-back actions, press animations) that the scenes share.
//
// How a scene uses it:
//
//   class CleaningLayer : public app::GameScene<CleaningLayer> {
//   public:
//       CleaningLayer() : GameScene({app::ExitTo::Home, app::HomeStyle::DropFadePressClick}) {}
//       bool init() override {
//           if (!GameLayer::init()) return false;   // engine layer, xScale / yScale / avgScale
//           setName("CleaningLayer");                // the scene's name in the trace
//           AdmobHelper::showAd();
//           touchActive = true;
//           ... background and sprites, in the order of the screen ...
//           buildHomeButton();                        // at (950, 1500); slide it in yourself
//           buildExitPopup();                         // after the scene's own sprites
//           ... first one-shot timers ...
//           registerListeners();                      // last
//           return true;
//       }
//       // Only while touchActive; the base then runs anyTouchBegan and the popup's buttons.
//       void gameTouchBegan(frost::Touch* t) override {
//           frost::Vec2 p = t->getLocation();
//           homeButtonHitTest(p);
//           if (app::hit(tool, p)) runCallback(tool, &CleaningLayer::ClickedTool);
//       }
//       void ClickedOk_btn(frost::Node*) { changeScene(app::Route::Map, 1.0f); }
//   };
//
// The touch entry is the base's: beforeGameTouch (always), gameTouchBegan (while touchActive,
// read after beforeGameTouch), anyTouchBegan (always), then the popup's buttons; every touch is
// claimed. Scenes fill in those steps and never write onTouchBegan themselves.
//
// Scenes reach one another only through routes (app/Routes.h); a new scene class is made
// reachable by one line in game/Routes.cpp.
//
// Members start at zero, false or null through default member initialisers; scene classes do
// the same for their own members. Node pointers are non-owning: the scene graph owns the nodes.
#include "app/Routes.h"
#include "app/Screen.h"
#include <string>
#include <vector>

#include "frost/frost.h"

namespace app {

// What Exit in the popup does.
enum class ExitTo {
    EndApp,  // the title screen: the application ends
    Home,    // everywhere else: back to the title screen through a 0.5 s fade
};

// The Home button's steps, as each activity scene orders them.
enum class HomeStyle {
    None,                    // no Home button
    DropFadePressClick,      // drop textures, fade home, press, "click.wav"
    DropFadePressStopClick,  // the same, stopping all effects before the click
    ClickDropFade,           // "click.wav", drop textures, fade home; no press
    PressClickDropFade,      // press, "click.wav", drop textures, fade home
};

struct PopupRules {
    ExitTo exit = ExitTo::Home;
    HomeStyle home = HomeStyle::None;
};

// Runs fn one frame later with `node` as sender.
void runCallbackAction(frost::Node* node, std::function<void(frost::Node*)> fn);
// Scales to factor x (sx, sy) over 0.1 s and back to (sx, sy) over 0.1 s.
void pressAnimation(frost::Node* node, float sx, float sy, float factor = 0.95f);
// A file name from a printf format with one %d: ("tire_%d.png", 3) is "tire_3.png".
std::string numberedFile(const char* format, int n);
// The same for first..last: ("bus_%d.png", 1, 36).
std::vector<std::string> numberedFiles(const char* format, int first, int last);
// The node name of an array member's element: ("dirt", 2) is "dirt[2]".
std::string indexed(const std::string& member, int k);
// Bounding box hit test in the node's parent space.
inline bool hit(const frost::Node* node, frost::Vec2 p) {
    return node && node->getBoundingBox().containsPoint(p);
}
// A named sprite at its picture's own size, added to `parent` at `at` in the parent's space.
frost::Sprite* addChildSprite(frost::Node* parent, const std::string& file,
                              const std::string& name, frost::Vec2 at, int z = 0);
// Whether two nodes' bounding boxes overlap (both in the same parent space).
inline bool overlap(const frost::Node* a, const frost::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}
// A member that holds the particle system made last takes `made`; the one it held leaves the
// scene once it has played out (it can no longer be seen), so bursts asked for again and again
// do not pile up. The member always points at a live node.
void keepNewest(frost::ParticleSystem*& member, frost::ParticleSystem* made);
// Runs a forever action unless the one started before still runs: asked for again, a pulse or a
// loop goes on as it was instead of piling a second copy on the node.
void runForeverOnce(frost::Node* node, frost::ActionHandle& running, std::unique_ptr<frost::Action> forever);

class GameLayer : public frost::Layer {
public:
    explicit GameLayer(PopupRules rules);

    // Engine layer initialisation and the scale factors. Scene init() calls this first.
    bool init() override;

    // Touch listener callbacks. Cancellation is not bound (touches are never cancelled by
    // anything the game does). onTouchBegan is the fixed entry described at the top.
    bool onTouchBegan(frost::Touch* touch, frost::Event* event);
    virtual void onTouchMoved(frost::Touch* touch, frost::Event* event) {}
    virtual void onTouchEnded(frost::Touch* touch, frost::Event* event) {}
    // Any key release opens the exit popup; the key is not looked at.
    virtual void onKeyReleased(frost::KeyCode keyCode, frost::Event* event);

    void ClickedNo(frost::Node* sender);
    void ClickedExit(frost::Node* sender);
    void ClickedHome(frost::Node* sender);

    // Design point and screen centre with this scene's metrics.
    frost::Vec2 designPoint(float X, float Y) const { return screen().point(X, Y); }
    frost::Vec2 designPoint(frost::Vec2 P) const { return screen().point(P.x, P.y); }
    frost::Vec2 screenCentre() const { return screen().centre(); }
    // A design-point distance on this screen (an offset, a drag's lead, a jump's height): each
    // axis by its own scale, no origin.
    frost::Vec2 designOffset(float dx, float dy) const { return {dx * xScale, dy * yScale}; }
    Screen screen() const { return {visibleSize, visibleOrigin}; }

    // The dim shade behind a popup or a note (black at 100 of 255), named and added at the raw
    // point `at` (where it waits until it is brought to (0, 0)). At (0, 0) it covers the whole
    // visible area, a visible area that does not start at (0, 0) included.
    frost::ColorLayer* addShade(const char* name, frost::Vec2 at, int z = 0);

protected:
    // The steps of onTouchBegan, in this order.
    virtual void beforeGameTouch(frost::Touch* touch) {}  // always (e.g. a menu's close button)
    virtual void gameTouchBegan(frost::Touch* touch) {}   // only while touchActive
    virtual void anyTouchBegan(frost::Touch* touch) {}    // always, before the popup's buttons

    // A sprite with a node name, added to the layer at (X, Y) with scale (xScale, yScale).
    frost::Sprite* addScaledSprite(const char* file, const char* name, float X, float Y,
                                   int z = 0);
    // The same for a particle system.
    frost::ParticleSystem* addScaledParticles(const char* file, const char* name, float X,
                                              float Y, int z = 0);

    // Builds exitShade, exitBox, notNowButton and exitButton parked above the screen.
    void buildExitPopup();
    // Builds homeButton at (950, 1500), evenly scaled by avgScale.
    void buildHomeButton();
    // Binds the touch (swallowing, one by one) and key listeners to this layer.
    void registerListeners();

    // The popup buttons: run them when the touch (screen point) lands on them. onTouchBegan
    // calls this last, whatever touchActive says.
    void popupHitTests(frost::Vec2 screenPoint);
    // The Home button: call while touchActive.
    void homeButtonHitTest(frost::Vec2 screenPoint);

    // Runs a call-back action on `node` calling fn on this scene (one frame later).
    template <class T>
    void runCallback(frost::Node* node, void (T::*fn)(frost::Node*)) {
        T* self = static_cast<T*>(this);
        runCallbackAction(node, [self, fn](frost::Node* n) { (self->*fn)(n); });
    }
    // Press animations: per-axis screen scale, and even (avgScale).
    void pressScaled(frost::Node* node) { pressAnimation(node, xScale, yScale); }
    void pressEven(frost::Node* node) { pressAnimation(node, avgScale, avgScale); }

    // Logs "onTouchBegan x = %f, y = %f" / "OnTouchMove x = %f, y = %f".
    static void logTouchBegan(const frost::Touch* touch);
    static void logTouchMoved(const frost::Touch* touch);

    // Drops unused textures (if asked) and fades to the scene behind `route`. Nothing while the
    // route is not filled in, nothing once this scene is fading out (its timers still run
    // during the fade, and a change they made would undo the one already under way: e.g. Exit
    // just before the ride moves on, home wins), and nothing once Exit has been touched.
    void changeScene(Route route, float fadeSeconds, bool dropTextures = true);
    // Drops unused textures (if asked) and fades to the title screen over 0.5 s.
    void goHome(bool dropTextures) { changeScene(Route::Home, 0.5f, dropTextures); }

    // More Games on the title screen and the map: ask the host for the store page, press the
    // button (per-axis scale), click. During the grown-up gate's wait after a wrong answer it
    // only presses.
    void openMoreGames(frost::Node* button);

public:
    // Common members, ahead of each scene's own.
    float xScale = 0;
    float yScale = 0;
    float avgScale = 0;  // the even factor: Screen::evenScale()
    bool touchActive = false;
    frost::Size visibleSize;
    frost::Vec2 visibleOrigin;

    frost::ColorLayer* exitShade = nullptr;
    frost::Sprite* exitBox = nullptr;
    frost::Sprite* notNowButton = nullptr;
    frost::Sprite* exitButton = nullptr;
    frost::Sprite* homeButton = nullptr;

private:
    frost::Vec2 shadeParked() const;
    // changeScene without the Exit rule: what Exit itself does.
    void replaceWith(Route route, float fadeSeconds, bool dropTextures);
    PopupRules rules_;
    bool exitChosen_ = false;  // a touch landed on Exit: nothing but Exit may change the scene
};

// The factory and scene wrapper, once for every scene class.
template <class T>
class GameScene : public GameLayer {
public:
    using GameLayer::GameLayer;
    // A new autoreleased layer, or nullptr when init() fails.
    static T* create() { return frost::createLayer<T>(); }
    // A new scene holding a new layer: what every scene change hands to the director.
    static frost::Scene* createScene() { return frost::createScene<T>(); }
};

}  // namespace app
