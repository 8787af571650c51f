// The window's input and lifecycle handling, fed SDL events on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frost/frost.h"
#include "recorder.h"
#include "sdl/SdlWindow.h"

namespace {

using namespace frost;
using frost_test::Recorder;

// Stands in for the game: it counts each lifecycle call and passes it to the director as
// stopAnimation or startAnimation, so a test can tell one notification from two.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++background;
        Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foreground;
        Director::instance().startAnimation();
    }
    int background = 0, foreground = 0;
};


class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads both variables when it starts video and creates a renderer, so they have to be
        // set before window_.open.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        auto& d = Director::instance();
        d.reset();
        // Visible rect, win size and window are all 400 by 300, so one window pixel is one game
        // point and only y flips: a press at window y 75 is seen at 300 - 75 = 225.
        d.setVisibleRect({0, 0}, {400, 300});
        d.setWinSize({400, 300});
        WindowConfig config;
        config.width = 400;
        config.height = 300;
        std::string err;
        ASSERT_TRUE(window_.open(config, &err)) << err;
        d.setRenderer(window_.renderer());
        Scene* scene = Scene::create();
        recorder_ = createLayer<Recorder>();
        scene->addChild(recorder_);
        d.runWithScene(scene);
        d.mainLoop(1.0f / 60);
    }
    // The renderer came from window_, so the director drops its scene and then the renderer before
    // the window closes.
    void TearDown() override {
        Director::instance().reset();
        Director::instance().setRenderer(nullptr);
        window_.close();
    }

    void send(const SDL_Event& e) { window_.handleEvent(e, app_); }
    // Sent input reaches the recorder inside mainLoop, not during send(). That is why the list can
    // be cleared first and still hold what was sent since the last frame.
    std::vector<std::string> frame() {
        recorder_->seen.clear();
        Director::instance().mainLoop(1.0f / 60);
        return recorder_->seen;
    }
    // Finger positions are fractions of the window with y running down, so (0.25, 0.5) arrives as
    // point (100, 150). The time in ms matters only where a test depends on how long a finger has
    // rested.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 ms = 0) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.timestamp = ms;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // SDL_Event is a union: motion and button events keep their coordinates in different members,
    // so the type decides which one is filled.
    SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        return e;
    }
    SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_.window());
        e.window.event = what;
        return e;
    }

    CountingApp app_;
    SdlWindow window_;
    // Borrowed: the layer is a child of the running scene, and SetUp makes a new one for each
    // test.
    Recorder* recorder_ = nullptr;
};

using Seen = std::vector<std::string>;

TEST_F(SdlWindowTest, TheMouseIsOneFinger) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 75));
    EXPECT_EQ(frame(), Seen{"began 100 225"});
    send(mouse(SDL_MOUSEMOTION, 200, 150));
    send(mouse(SDL_MOUSEBUTTONUP, 400, 300));
    // The release at the window's bottom right corner, (400, 300), becomes (400, 0) in game
    // points.
    EXPECT_EQ(frame(), (Seen{"moved 200 150", "ended 400 0"}));
    // Moving without a press is nothing; so are events SDL makes up from touches.
    send(mouse(SDL_MOUSEMOTION, 10, 10));
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(frame(), Seen{});
}

TEST_F(SdlWindowTest, OnlyTheFirstFingerIsFollowed) {
    send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    send(finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f));
    // With finger 7 leading, the mouse is refused just as finger 8 is; neither gets a "began".
    send(mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    EXPECT_EQ(frame(), Seen{"began 100 150"});
    send(finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f));
    send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.0f));
    send(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    send(finger(SDL_FINGERUP, 7, 0.5f, 1.0f));
    EXPECT_EQ(frame(), (Seen{"moved 200 300", "ended 200 0"}));
    // Free again: the next finger, whichever it is, leads.
    send(finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f));
    EXPECT_EQ(frame(), Seen{"began 0 300"});
}

// A finger resting on the screen (a palm, a thumb on the edge) gives the lead to the next one.
TEST_F(SdlWindowTest, AFingerRestingStillGivesWayToTheNext) {
    // The times make the difference from the test above, where every event is stamped 0 and the
    // first finger keeps the lead. Here finger 7 has been down for 700 ms, moving only 0.01 * 400
    // = 4 points, when finger 8 lands.
    send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f, 1000));
    send(finger(SDL_FINGERMOTION, 7, 0.26f, 0.5f, 1300));  // 4 points: a tremble, still
    send(finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f, 1700));
    EXPECT_EQ(frame(), (Seen{"began 100 150", "moved 104 150", "cancelled 104 150", "began 300 150"}));
    // Finger 7 is still down but has lost the lead for good, so its large move is dropped and only
    // finger 8's lift is seen.
    send(finger(SDL_FINGERMOTION, 7, 0.0f, 0.0f, 1800));
    send(finger(SDL_FINGERUP, 8, 0.5f, 0.5f, 1900));
    EXPECT_EQ(frame(), Seen{"ended 200 150"});
}

TEST_F(SdlWindowTest, KeyReleasesReachTheGameButTheHostKeysDoNot) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        const char* seen;  // nullptr: the host keeps it
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, "key back"},   {SDLK_BACKSPACE, KMOD_NONE, "key back"},
        {SDLK_AC_BACK, KMOD_NONE, "key back"},  {SDLK_RETURN, KMOD_NONE, "key enter"},
        {SDLK_q, KMOD_NONE, "key unknown"},     {SDLK_F3, KMOD_NONE, nullptr},
        {SDLK_F11, KMOD_NONE, nullptr},         {SDLK_RETURN, KMOD_LALT, nullptr},
    };
    for (const Case& c : cases) {
        send(key(SDL_KEYDOWN, c.sym, c.mod));
        send(key(SDL_KEYUP, c.sym, c.mod));
        // Letting go of Alt after Alt+Return must stay silent too: the modifier was spent on the
        // host's shortcut, and a "key unknown" here would fail the empty expectation.
        if (c.mod & KMOD_LALT) send(key(SDL_KEYUP, SDLK_LALT));
        Seen want = c.seen ? Seen{c.seen} : Seen{};
        EXPECT_EQ(frame(), want) << SDL_GetKeyName(c.sym);
    }
    // A lone Alt is a key like any other.
    send(key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
    // No other key was pressed while Alt was down, so this release does reach the game, unlike the
    // one that follows Alt+Return.
    send(key(SDL_KEYUP, SDLK_LALT));
    EXPECT_EQ(frame(), Seen{"key unknown"});
}

TEST_F(SdlWindowTest, F3TogglesTheOverlay) {
    EXPECT_FALSE(window_.overlayShown());
    send(key(SDL_KEYDOWN, SDLK_F3));
    EXPECT_TRUE(window_.overlayShown());
    // Holding a key makes SDL send further key-downs marked as repeats. If they counted, the
    // overlay would flicker for as long as F3 is held.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_F3);
    repeat.key.repeat = 1;
    send(repeat);
    EXPECT_TRUE(window_.overlayShown());
    send(key(SDL_KEYUP, SDLK_F3));
    send(key(SDL_KEYDOWN, SDLK_F3));
    EXPECT_FALSE(window_.overlayShown());
}

TEST_F(SdlWindowTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    // Runs a frame so that the press is delivered and held before the window goes away; the cancel
    // expected below needs a touch that has begun.
    frame();
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // One departure can bring both events, yet the game must be told once; SHOWN and RESTORED pair
    // up the same way on the return.
    send(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_EQ(app_.background, 1);
    EXPECT_TRUE(window_.isBackground());
    // Presses while away are not the game's.
    send(mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    send(windowEvent(SDL_WINDOWEVENT_SHOWN));
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app_.foreground, 1);
    EXPECT_FALSE(window_.isBackground());
    // The press held when the window went away was cancelled.
    EXPECT_EQ(frame(), Seen{"cancelled 100 200"});
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));  // un-maximising is not coming back
    EXPECT_EQ(app_.foreground, 1);
}

TEST_F(SdlWindowTest, ClosingTheWindowOrQuittingEndsTheLoop) {
    // Checked before the event as well, so a flag that was set from the start cannot pass for a
    // reaction to the close.
    EXPECT_FALSE(window_.quitRequested());
    send(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(window_.quitRequested());
}

}  // namespace
