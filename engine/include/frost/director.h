#pragma once
// The director: runs the frame loop, owns the running scene, the scheduler, the action manager
// and the event dispatcher, and changes scenes through fades.
//
// One frame (mainLoop): input queued since the last frame is dispatched, then timers, then actions,
// then particles, then the draw list is built and handed to the renderer, then the autorelease pool
// is drained. While the frame loop is stopped (background) a frame does nothing at all, and the
// input that comes meanwhile is dropped when it starts again.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "frost/action.h"
#include "frost/draw.h"
#include "frost/event.h"
#include "frost/image.h"
#include "frost/scheduler.h"
#include "frost/types.h"

namespace frost {

class PictureDecoder;
class Preloader;
class Scene;
class Texture;

// Describes the drawing surface the host made ("GL view"). On the desktop the host makes it
// before launch; an application may make one when there is none yet.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    const std::string& name() const { return name_; }
    struct ContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static void setContextAttrs(const ContextAttrs& a) { attrs() = a; }
    static ContextAttrs& attrs();

private:
    std::string name_;
};

class Director {
public:
    static Director& instance();
    Director();
    ~Director();

    // Screen metrics in points.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    void setVisibleRect(Vec2 origin, Size size) { visibleOrigin_ = origin; visibleSize_ = size; }
    Size getWinSize() const { return winSize_; }
    void setWinSize(Size s) { winSize_ = s; }
    // What the renderer and a screenshot show, from (0, 0): the window, or, where the visible
    // area reaches beyond it (a window size never set), up to the visible area's far corner. A
    // visible area that does not start at (0, 0) is thus drawn where it lies, not cut off.
    Size getFrameSize() const;

    GLView* getGLView() const { return view_; }
    void setGLView(GLView* v);
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    void runWithScene(Scene* scene);
    // The new scene starts at once (it was built when the change was asked for); both scenes run
    // during the fade (through black), touches reach neither; the old scene, its timers and
    // actions are destroyed when the fade ends. A change asked for during a fade first finishes
    // the running fade.
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const { return running_; }
    Scene* getOutgoingScene() const { return outgoing_; }
    bool isFading() const { return outgoing_ != nullptr; }
    // How far the running fade has gone, 0 to 1 (the old scene shows below one half).
    float fadeProgress() const {
        return outgoing_ && fadeDuration_ > 0 ? std::min(1.0f, std::max(0.0f, fadeElapsed_ / fadeDuration_)) : 1.0f;
    }

    // A modal overlay (a dialog) drawn above the running scene and its fade. While it is open it
    // alone gets touches and keys, and everything below holds still: no timers, actions,
    // particles or fade advance, so the scene goes on where it stood when the overlay closes.
    // The overlay's own timers and actions run (a button's press, a dialog that closes itself).
    // Touches the scene had claimed are forgotten. Opening while one is open replaces it.
    void openOverlay(Scene* overlay);
    // Closes the open overlay (its handlers may call this); it is destroyed after this frame.
    void closeOverlay();
    Scene* getOverlay() const { return overlay_; }

    void end();  // the application ends after this frame
    bool hasEnded() const { return ended_; }

    void stopAnimation();
    // Input queued while the loop was stopped is dropped: a child's taps on a hidden game must
    // not all land at once, long after, on whatever is then on screen.
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Input for the next frame.
    void queueTouchBegan(int id, Vec2 p);
    void queueTouchMoved(int id, Vec2 p);
    void queueTouchEnded(int id, Vec2 p);
    void queueTouchCancelled(int id, Vec2 p);
    void queueKeyPressed(KeyCode k);
    void queueKeyReleased(KeyCode k);

    // One frame of dt seconds.
    void mainLoop(float dt);
    // The frame is on screen and the host has time before the next one (a window, after its
    // present): the renderer makes the copies the next uploads fill and lets go of old ones
    // here, out of the frames. About a screenful of copies is made each time.
    void idle();
    // Builds the draw list of what is on screen now (fade overlay included).
    void buildDrawList(DrawList& list) const;
    void setRenderer(Renderer* r);  // not owned; nullptr draws nothing
    // Whether frames are handed to the renderer (on by default). A host running frames nobody
    // sees (a test stepping ahead) turns it off: the draw list is still built and its pictures
    // still go up, so the next frame drawn is the same as ever.
    void setDrawing(bool on) { drawing_ = on; }
    Renderer* renderer() const { return renderer_; }
    // A texture about to be drawn (a sprite, a particle system or an animation was given it):
    // decoded in the background and uploaded a few a frame, before its first draw. The first
    // scene's pictures are all ready before its first frame; anything drawn before it is ready
    // is finished on the spot. Nothing happens without a renderer.
    void preload(Texture* tex);
    // The renderer lost its copies of the pictures (a lost GL context, made again; see
    // CopyingRenderer::forgetCopies): every picture still in use goes to it again through the
    // preloader, decoded from its file (or its page's) where its pixels were freed, all before
    // the next frame draws, so the game goes on with its picture.
    void reloadTextures();
    // Where the host decodes pictures in the background itself (a browser): see PictureDecoder.
    void setPictureDecoder(PictureDecoder* decoder);
    // Textures still on their way to the renderer.
    std::size_t preloadsPending() const;
    // Bytes of decoded pixels the preloader holds: waiting for their upload, or to be freed.
    std::size_t preloadPixelBytes() const;
    // Whether the decoding threads are at work, or have work they may start now.
    bool preloadDecodersBusy() const;
    // Runs `task` on a decoding thread, from the end of this frame (at once, here, where there are
    // no such threads): for backends that get things ready ahead (sounds). It must not log or
    // touch the scene, and tells its caller itself that it is done.
    void runInBackground(std::function<void()> task);
    // Frees decoded pixels on a decoding thread (here where there are none): giving big blocks
    // back to the system takes the address-space lock, which a frame must not wait for.
    void discardPixels(std::unique_ptr<Image> pixels);
    // False while a texture is still on its way (being decoded in the background, or waiting
    // for its turn to upload): what would show it draws what it showed before (or nothing, for
    // a moment) rather than wait.
    bool isPictureReady(const Texture* tex) const;
    // What a frame may spend uploading preloaded textures on the game thread: time, and about
    // one full-screen picture of pixels.
    static constexpr double kUploadBudgetSeconds = 0.003;
    static constexpr long kUploadBudgetPixels = 1024 * 768;
    // The time part of that budget. Benches that run the game many times slower than real
    // (under valgrind) lift it, so pictures arrive on the same frames as in the game.
    void setUploadTimeBudget(double seconds) { uploadBudgetSeconds_ = seconds; }
    // The pixel part. A host whose uploads cost it later (a browser's, copied into a buffer
    // shared with the GPU, which waits when it is full) lowers it.
    void setUploadPixelBudget(long pixels) { uploadBudgetPixels_ = std::max(1L, pixels); }
    const DrawList& lastDrawList() const { return drawList_; }
    // Where the last frame's time went, in milliseconds (for benches: a host that finds a frame
    // long can tell which part of it was). A scene change is built by whatever asked for it, so
    // its time is in input, timers or actions.
    struct FrameTimes {
        double input = 0, timers = 0, actions = 0, particles = 0;
        double uploads = 0;   // pictures on their way, a few a frame
        double drawList = 0;  // the scene graph walked into the draw list
        double finish = 0;    // pictures this frame draws that were not ready, made ready now
        double render = 0, after = 0;  // the renderer's calls; the pool drained and what follows
    };
    const FrameTimes& lastFrameTimes() const { return times_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }

    // Frames run since launch (background frames included) and the virtual time they make.
    unsigned long long frameCount() const { return frames_; }
    double timeSinceLaunch() const { return time_; }

    // Drops everything: scenes, timers, actions, listeners, textures. For tests and shutdown.
    void reset();

private:
    struct Input {
        enum Kind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp } kind;
        int id;
        Vec2 p;
        KeyCode key;
    };
    void finishFade();
    void buildScenes(DrawList& list) const;  // the running scene, or both with the fade
    void dispatch(const Input& in);

    Size visibleSize_{1024, 768}, winSize_{1024, 768};
    Vec2 visibleOrigin_;
    GLView* view_ = nullptr;
    bool displayStats_ = false;
    double interval_ = 1.0 / 60.0;
    Scene* running_ = nullptr;
    Scene* outgoing_ = nullptr;
    Scene* overlay_ = nullptr;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    unsigned long long fadeStartFrame_ = 0;  // a fade counts from the frame after it starts
    bool ended_ = false;
    bool animating_ = true;
    std::deque<Input> input_;
    std::size_t inputBeforeStop_ = 0;  // what was queued before the loop stopped
    Renderer* renderer_ = nullptr;
    bool drawing_ = true;
    std::unique_ptr<Preloader> preloader_;
    double uploadBudgetSeconds_ = kUploadBudgetSeconds;
    long uploadBudgetPixels_ = kUploadBudgetPixels;
    DrawList drawList_;
    FrameTimes times_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    unsigned long long frames_ = 0;
    double time_ = 0;
};

// The application delegate a game derives from. The host calls these.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace frost
