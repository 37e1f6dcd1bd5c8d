// Window input reaches the game as touches in design units, scaled from a window shown smaller
// than its frame; focus loss cancels; minimise and restore are background and foreground; a
// closed window or Ctrl+Q saves (through the background notification) before quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/sdl/SdlEventRouter.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt {
namespace {

// Each background or foreground callback appends one word to calls, so a single comparison checks
// both the order of the notifications and that none came twice.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// Tests build raw SDL events with the helpers below and pass them straight to the router's
// handle(). The touches that result travel through the view and the director's event dispatcher to
// a listener, which writes each one as a line in touches. No real window or SDL event queue is
// involved, so the window size is whatever the test tells the router.
class SdlEventRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Director::getInstance()->reset();
        // A 640 x 1136 frame and design, shown in a window of half the size.
        view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        Director::getInstance()->setOpenGLView(view);
        auto* listener = EventListenerTouchOneByOne::create();
        // The comma operator runs record() for its side effect and then yields true. Returning
        // true claims the touch, and without that the listener would not get its moved, ended or
        // cancelled calls.
        listener->onTouchBegan = [this](Touch* t, Event*) { return record("began", t), true; };
        listener->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
        listener->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
        listener->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        router = std::make_unique<SdlEventRouter>(*view, app);
        // Half the frame's size in each direction, so one window point is two design units. SDL
        // counts y downwards and the design upwards: a click at (160, 284) becomes x = 160 * 2 =
        // 320 and y = 1136 - 284 * 2 = 568.
        router->setWindowSize(320, 568);
    }
    void TearDown() override {
        // The router was built on *view and app, so it goes first, before the director is reset
        // and the pool emptied.
        router.reset();
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        Log::setQuiet(false);
    }
    // Writes "what id x,y" with the coordinates cut to whole numbers, not rounded, so 638.4 reads
    // as 638 in the expected lines.
    void record(const char* what, Touch* t) {
        touches.push_back(std::string(what) + " " + std::to_string(t->getID()) + " " +
                          std::to_string(int(t->getLocation().x)) + "," +
                          std::to_string(int(t->getLocation().y)));
    }
    // SDL_Event is a union, so only the member that matches the type is filled in. motion.state
    // stays zero, which means the router has to know from earlier button events whether the button
    // is held. The button argument is ignored for motion.
    bool mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return router->handle(e);
    }
    // Finger positions are fractions of the window from 0 to 1, measured from its top left, unlike
    // the mouse's window points.
    bool finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return router->handle(e);
    }
    bool window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return router->handle(e);
    }
    bool key(SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym, e.key.keysym.mod = mod;
        return router->handle(e);
    }

    CountingApp app;
    GLView* view = nullptr;
    std::unique_ptr<SdlEventRouter> router;
    std::vector<std::string> touches;
};

using Lines = std::vector<std::string>;

TEST_F(SdlEventRouterTest, LeftButtonDragIsOneTouchInDesignUnits) {
    mouse(SDL_MOUSEMOTION, 10, 10);                          // not held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);  // other buttons: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);                    // the window's middle
    mouse(SDL_MOUSEMOTION, 170, 284);
    // The top of the window is the top of the design: y = 1136 - 0 * 2 = 1136.
    mouse(SDL_MOUSEBUTTONUP, 170, 0);  // the window's top edge
    mouse(SDL_MOUSEMOTION, 200, 200);
    EXPECT_EQ(touches, (Lines{"began 0 320,568", "moved 0 340,568", "ended 0 340,1136"}));
}

// 450 x 500 points of a high-DPI window are 900 x 1000 pixels; the frame is drawn 563 x 1000
// from pixel 168, so clicks map through that picture, not stretched over the window.
TEST_F(SdlEventRouterTest, ClicksMapThroughTheLetterboxOfAResizedHighDpiWindow) {
    // There are two pixels to a point and the picture starts at pixel 168, so x = 84 points is
    // pixel 168, the design's left edge. At x = 365 the pixel is 730, which is 562 into the
    // 563-wide picture: 562 * 640 / 563 is about 638.
    router->setWindowGeometry(450, 500, 900, 1000);
    mouse(SDL_MOUSEBUTTONDOWN, 225, 250);  // the picture's middle
    mouse(SDL_MOUSEMOTION, 84, 0);         // its top-left corner
    mouse(SDL_MOUSEBUTTONUP, 365, 500);    // its bottom-right corner, within a pixel
    // Half the window's width is pixel 450, which is 282 into the picture and so about 320 design
    // units. Fingers go through the same letterbox as the mouse.
    finger(SDL_FINGERDOWN, 3, 0.5f, 1.0f);
    finger(SDL_FINGERUP, 3, 0.5f, 1.0f);
    EXPECT_EQ(touches, (Lines{"began 0 320,568", "moved 0 0,1136", "ended 0 638,0", "began 1 320,0",
                              "ended 1 320,0"}));
}

TEST_F(SdlEventRouterTest, FocusLossCancelsTheHeldTouch) {
    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    mouse(SDL_MOUSEMOTION, 170, 284);  // released outside the window: never heard of
    mouse(SDL_MOUSEBUTTONUP, 170, 284);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    // Began twice and cancelled twice; the late motion and releases add nothing. This is an ASSERT
    // because the lines after it index into touches.
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0], "began 0 320,568");
    EXPECT_EQ(touches[1], "began 1 160,568");
    Lines cancelled(touches.begin() + 2, touches.end());
    // The order in which held touches are cancelled is not part of what is checked, so the lines
    // are sorted before comparing.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (Lines{"cancelled 0 320,568", "cancelled 1 160,568"}));
    EXPECT_EQ(view->getLiveTouchCount(), 0u);
}

TEST_F(SdlEventRouterTest, FingersAreTouchesOfTheirOwnAndTheirMouseEchoIsIgnored) {
    finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
    // SDL also reports a finger as a mouse marked SDL_TOUCH_MOUSEID. This one lies at the finger's
    // own position, and if it were let through it would add a "began 0 320,852".
    mouse(SDL_MOUSEBUTTONDOWN, 160, 142, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 1002, 0.0f, 1.0f);
    finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 1002, 0.0f, 1.0f);
    finger(SDL_FINGERUP, 1001, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 1001, 0.6f, 0.5f);  // lifted already
    // Touch 0 is the mouse's, so fingers count from 1 even with no mouse touch, and SDL's ids 1001
    // and 1002 do not show through.
    EXPECT_EQ(touches,
              (Lines{"began 1 320,852", "began 2 0,0", "moved 1 320,568", "ended 2 0,0", "ended 1 320,568"}));
}

TEST_F(SdlEventRouterTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Hiding a window that is already minimised must not notify the app again, just as SHOWN after
    // RESTORED must not below.
    window(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(router->isInBackground());
    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);  // no touches reach a game in the background
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_FALSE(router->isInBackground());
    EXPECT_EQ(app.calls, (Lines{"background", "foreground"}));
    // Going to the background cancels the held touch, and the second press leaves no line at all.
    EXPECT_EQ(touches, (Lines{"began 0 320,568", "cancelled 0 320,568"}));
}

// The music pauses while the window is away and plays on when it is back, unless it was not
// playing then: music the game paused or stopped stays as the game left it.
TEST_F(SdlEventRouterTest, MusicPausesInTheBackgroundOnlyIfItWasPlaying) {
    using Kind = RecordingAudioEngine::Request::Kind;
    // before puts the music into its starting state, and heard lists each request the engine
    // should get, including those that before makes itself. In "paused by the game" the one
    // PAUSE_MUSIC is therefore the game's own, and the router adds neither a pause nor a resume.
    struct Case {
        const char* what;
        std::function<void(AudioEngine&)> before;
        std::vector<Kind> heard;
    } cases[] = {
        {"playing",
         [](AudioEngine& a) { a.playBackgroundMusic("m.mp3", true); },
         {Kind::PLAY_MUSIC, Kind::PAUSE_MUSIC, Kind::RESUME_MUSIC}},
        {"paused by the game",
         [](AudioEngine& a) {
             a.playBackgroundMusic("m.mp3", true);
             a.pauseBackgroundMusic();
         },
         {Kind::PLAY_MUSIC, Kind::PAUSE_MUSIC}},
        {"none", [](AudioEngine&) {}, {}},
    };
    AudioEngine* previous = AudioEngine::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case starts with an empty request list. The router is shared, so
        // each case has to end restored for the next minimise to count.
        RecordingAudioEngine audio;
        AudioEngine::setInstance(&audio);
        c.before(audio);
        window(SDL_WINDOWEVENT_MINIMIZED);
        window(SDL_WINDOWEVENT_RESTORED);
        std::vector<Kind> heard;
        for (const auto& r : audio.requests()) heard.push_back(r.kind);
        EXPECT_EQ(heard, c.heard);
        // audio is about to go out of scope, so the previous engine is put back before the global
        // pointer can dangle.
        AudioEngine::setInstance(previous);
    }
}

TEST_F(SdlEventRouterTest, GameKeysBecomeKeyboardEventsAndTheWindowsShortcutsDoNot) {
    Lines keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&keys](EventKeyboard::KeyCode key, Event* e) {
        auto* k = static_cast<EventKeyboard*>(e);
        keys.push_back("down " + std::to_string(int(key)) + (k->isRepeat() ? " repeat" : "") +
                       (k->isShiftDown() ? " shift" : ""));
    };
    listener->onKeyReleased = [&keys](EventKeyboard::KeyCode key, Event*) {
        keys.push_back("up " + std::to_string(int(key)));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Unlike key(), this can also send key releases and auto-repeats.
    auto send = [this](Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym, e.key.keysym.mod = mod, e.key.repeat = repeat;
        router->handle(e);
    };
    using Key = EventKeyboard::KeyCode;
    auto n = [](Key key) { return std::to_string(int(key)); };
    send(SDL_KEYDOWN, SDLK_ESCAPE);
    send(SDL_KEYUP, SDLK_ESCAPE);
    send(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1);
    send(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
    // The keypad's Enter arrives as the same ENTER code as the main one.
    send(SDL_KEYDOWN, SDLK_KP_ENTER);
    send(SDL_KEYDOWN, SDLK_3);
    send(SDL_KEYDOWN, SDLK_m);
    send(SDL_KEYDOWN, SDLK_h);
    send(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);  // full screen: the window's
    // M alone is a game key, as three lines above; with Ctrl held it is kept from the game.
    send(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL);
    send(SDL_KEYDOWN, SDLK_F12);  // screenshot: the window's
    send(SDL_KEYDOWN, SDLK_a);    // no game key
    window(SDL_WINDOWEVENT_MINIMIZED);
    send(SDL_KEYDOWN, SDLK_SPACE);  // no keys reach a game in the background
    EXPECT_EQ(keys, (Lines{"down " + n(Key::ESCAPE), "up " + n(Key::ESCAPE),
                           "down " + n(Key::LEFT_ARROW) + " repeat", "down " + n(Key::TAB) + " shift",
                           "down " + n(Key::ENTER), "down " + n(Key::KEY_3), "down " + n(Key::KEY_M),
                           "down " + n(Key::KEY_H)}));
}

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event ctrlQ() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q, e.key.keysym.mod = KMOD_LCTRL;
    return e;
}

TEST_F(SdlEventRouterTest, QuitSavesThroughTheBackgroundNotificationFirst) {
    struct Case {
        const char* name;
        bool minimisedFirst;
        // Held as a ready-made event so that closing the window and the shortcut run through the
        // same checks.
        SDL_Event quit;
    } cases[] = {
        {"window closed", false, quitEvent()},
        {"Ctrl+Q", false, ctrlQ()},
        {"closed while minimised", true, quitEvent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.calls.clear();
        // A quit request and the background state stay with a router, so each case needs a new one
        // to start in the foreground with no quit pending.
        router = std::make_unique<SdlEventRouter>(*view, app);
        EXPECT_TRUE(key(SDLK_q, KMOD_NONE));  // a plain Q is no quit
        if (c.minimisedFirst)
            window(SDL_WINDOWEVENT_MINIMIZED);
        // handle() returns false once the program should stop; the plain Q above returned true.
        EXPECT_FALSE(router->handle(c.quit));
        EXPECT_TRUE(router->isQuitRequested());
        window(SDL_WINDOWEVENT_RESTORED);  // too late to come back
        // Exactly one notification in each case. When the window was minimised first, the save has
        // already happened and quitting does not repeat it; the late restore adds no "foreground".
        EXPECT_EQ(app.calls, Lines{"background"});
    }
}

}  // namespace
}  // namespace vt
