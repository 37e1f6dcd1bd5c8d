// The page's pointers reach the game as touches at the design point drawn under them, whatever
// the canvas's shape and pixel ratio; the mouse is one touch and each finger another; a hidden
// page takes no new touch; the game's keys go to the dispatcher and the browser keeps its own.
#include "backends/web/browser/CanvasInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppLifecycle.h"
#include "app/Application.h"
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

// Gives AppLifecycle an application whose callbacks do nothing, so the tests see only the effects
// on touches and keys.
class QuietApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

using Phase = CanvasInput::Phase;

// Wires a real view, dispatcher and lifecycle to a CanvasInput and logs what the touch listener
// hears as strings, so a test can compare the whole sequence, including what should not have
// arrived.
class CanvasInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Director::getInstance()->reset();
        view = GLView::create(Size(640, 1136));
        // Frame and design size are equal, so the view adds no scaling of its own and the mapping
        // set below decides the numbers.
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        Director::getInstance()->setOpenGLView(view);
        auto* listener = EventListenerTouchOneByOne::create();
        // The comma expression logs the touch and then yields true as the callback's result.
        listener->onTouchBegan = [this](Touch* t, Event*) { return record("began", t), true; };
        listener->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
        listener->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
        listener->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        lifecycle = std::make_unique<AppLifecycle>(app, *view, "test");
        input = std::make_unique<CanvasInput>(*view, *lifecycle);
        // 450 x 500 CSS pixels at a ratio of 2: 900 x 1000 pixels, the frame drawn 563 x 1000
        // from x = 168, so a CSS pixel is 640 / 281.5 design units and the picture starts at 84.
        input->setMapping(PointerMapping(Size(640, 1136), 450, 500, 900, 1000));
    }
    void TearDown() override {
        // Taken down in reverse order of creation: input was built on lifecycle and view, and
        // lifecycle on app and view.
        input.reset();
        lifecycle.reset();
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        Log::setQuiet(false);
    }
    // Formats "what id x,y". Adding 0.5 before the cast rounds to the nearest unit, so float error
    // in the mapping does not turn 320 into 319.
    void record(const char* what, Touch* t) {
        touches.push_back(std::string(what) + " " + std::to_string(t->getID()) + " " +
                          std::to_string(int(t->getLocation().x + 0.5f)) + "," +
                          std::to_string(int(t->getLocation().y + 0.5f)));
    }

    QuietApp app;
    // Not owned by the fixture; it is handed to the director in SetUp().
    GLView* view = nullptr;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<CanvasInput> input;
    std::vector<std::string> touches;
};

TEST_F(CanvasInputTest, TheMouseIsOneTouchAtTheDesignPointDrawnUnderIt) {
    input->pointer(Phase::MOVED, 0, true, 100, 100);  // no button held: nothing
    // The returned point has its origin at the top left of the picture: CSS (84, 0) gives about
    // (0, 0), while the listener sees the same press as 0,1136.
    const Vec2 frame = input->pointer(Phase::BEGAN, 0, true, 84, 0);
    EXPECT_NEAR(frame.x, 0, 0.5);
    EXPECT_NEAR(frame.y, 0, 0.5);
    // Half way across the picture: (224.75 - 84) * 640 / 281.5 = 320, and 250 of 500 CSS pixels is
    // 568 of 1136. In the same way x = 365.5 is the right edge, 640.
    input->pointer(Phase::MOVED, 0, true, 224.75f, 250);
    input->pointer(Phase::ENDED, 0, true, 365.5f, 500);
    input->pointer(Phase::MOVED, 0, true, 224.75f, 250);  // released: nothing
    // A press whose release was never heard (let go outside the window) gives way to the next.
    input->pointer(Phase::BEGAN, 0, true, 224.75f, 250);
    // The old touch is cancelled at the position of the new press, hence "cancelled 0 0,0" and not
    // 320,568, and only then does the new one begin.
    input->pointer(Phase::BEGAN, 0, true, 84, 500);
    input->pointer(Phase::CANCELLED, 0, true, 84, 500);
    input->pointer(Phase::ENDED, 0, true, 84, 500);  // cancelled already: nothing
    // Design units have their origin bottom-left.
    const std::vector<std::string> expected = {"began 0 0,1136",  "moved 0 320,568", "ended 0 640,0",
                                               "began 0 320,568", "cancelled 0 0,0", "began 0 0,0",
                                               "cancelled 0 0,0"};
    EXPECT_EQ(touches, expected);
}

TEST_F(CanvasInputTest, EachFingerIsATouchOfItsOwnUntilItEndsOrIsCancelled) {
    // The browser's pointer ids 7 and 9 become touch ids 1 and 2 in order of arrival; id 0 stays
    // with the mouse even when no mouse is used.
    input->pointer(Phase::BEGAN, 7, false, 224.75f, 250);
    input->pointer(Phase::BEGAN, 9, false, 84, 500);
    // A held finger that begins again keeps its first touch, unlike the mouse, where a second
    // press replaces the first.
    input->pointer(Phase::BEGAN, 7, false, 100, 100);  // the same finger again: ignored
    input->pointer(Phase::MOVED, 5, false, 100, 100);  // a finger never seen: ignored
    input->pointer(Phase::MOVED, 9, false, 84, 250);
    // Cancelling finger 7 leaves finger 9 tracked, so its later end is still delivered under id 2.
    input->pointer(Phase::CANCELLED, 7, false, 224.75f, 250);
    input->pointer(Phase::ENDED, 9, false, 84, 0);
    input->pointer(Phase::ENDED, 7, false, 84, 0);  // already cancelled
    const std::vector<std::string> expected = {"began 1 320,568", "began 2 0,0", "moved 2 0,568",
                                               "cancelled 1 320,568", "ended 2 0,1136"};
    EXPECT_EQ(touches, expected);
}

TEST_F(CanvasInputTest, AHiddenPageTakesNoNewTouchAndCancelledOnesStayEnded) {
    input->pointer(Phase::BEGAN, 0, true, 224.75f, 250);
    input->pointer(Phase::BEGAN, 3, false, 224.75f, 250);
    lifecycle->enterBackground();  // cancels what the view holds
    // Makes the input drop its own record of held pointers. Exactly two cancellations are expected
    // in all, so this call must not report again what the lifecycle already cancelled.
    input->cancelTouches();
    // Neither of these reaches the listener, as both pointers were let go by the cancellation.
    input->pointer(Phase::MOVED, 0, true, 300, 300);
    input->pointer(Phase::ENDED, 3, false, 300, 300);
    // New presses while hidden are dropped, from mouse and finger alike.
    input->pointer(Phase::BEGAN, 0, true, 224.75f, 250);
    input->pointer(Phase::BEGAN, 4, false, 224.75f, 250);
    lifecycle->enterForeground();
    // The same finger id is accepted now, so the dropped press left no record. It becomes touch 2:
    // the cancelled touch's id 1 is not reused, and the dropped press used up no number.
    input->pointer(Phase::BEGAN, 4, false, 224.75f, 250);
    // ASSERT, because the checks below index into the list.
    ASSERT_EQ(touches.size(), 5u);
    EXPECT_EQ(touches[0], "began 0 320,568");
    EXPECT_EQ(touches[1], "began 1 320,568");
    // rfind(..., 0) tests for a prefix; which of the two touches is cancelled first, and where, is
    // left open.
    EXPECT_EQ(touches[2].rfind("cancelled", 0), 0u);
    EXPECT_EQ(touches[3].rfind("cancelled", 0), 0u);
    EXPECT_EQ(touches[4], "began 2 320,568");
}

TEST_F(CanvasInputTest, TheGamesKeysGoToTheDispatcherAndTheBrowsersStayTheBrowsers) {
    std::vector<std::string> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        // Builds entries such as "<code> shift" or "<code> repeat", so one string comparison
        // covers the key and its flags.
        keys.push_back(std::to_string(int(code)) + (key->isShiftDown() ? " shift" : "") +
                       (key->isRepeat() ? " repeat" : ""));
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        keys.push_back("up " + std::to_string(int(code)));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    using Key = EventKeyboard::KeyCode;
    // Names are matched exactly. Letters are listed in both cases because Shift or Caps Lock
    // changes the name the browser reports, and names the game does not use, the empty one
    // included, give NONE.
    const struct {
        const char* name;
        Key code;
    } names[] = {
        {"Escape", Key::ESCAPE},
        {"Enter", Key::ENTER},
        {" ", Key::SPACE},
        {"Tab", Key::TAB},
        {"ArrowLeft", Key::LEFT_ARROW},
        {"ArrowRight", Key::RIGHT_ARROW},
        {"ArrowUp", Key::UP_ARROW},
        {"ArrowDown", Key::DOWN_ARROW},
        {"1", Key::KEY_1},
        {"2", Key::KEY_2},
        {"3", Key::KEY_3},
        {"m", Key::KEY_M},
        {"M", Key::KEY_M},
        {"h", Key::KEY_H},
        {"H", Key::KEY_H},
        {"4", Key::NONE},
        {"F5", Key::NONE},
        {"Esc", Key::NONE},
        {"", Key::NONE},
    };
    for (const auto& n : names) EXPECT_EQ(CanvasInput::keyCodeOf(n.name), n.code) << "'" << n.name << "'";

    // The result tells who gets the key: true means the game took it, false leaves it to the
    // browser. The flags after the name are pressed, repeat, shift and a command modifier such as
    // Ctrl.
    EXPECT_TRUE(input->key("Tab", true, false, true, false));
    EXPECT_TRUE(input->key("ArrowUp", true, true, false, false));
    EXPECT_TRUE(input->key("ArrowUp", false, false, false, false));
    EXPECT_FALSE(input->key("F5", true, false, false, false)) << "the browser reloads";
    EXPECT_FALSE(input->key("m", true, false, false, true)) << "Ctrl+M and the like are the browser's";
    lifecycle->enterBackground();
    // Even a key the game knows is refused while the page is hidden.
    EXPECT_FALSE(input->key("Escape", true, false, false, false)) << "hidden";
    // Just the three accepted calls appear; the refused ones must not have reached the dispatcher.
    const std::vector<std::string> expected = {std::to_string(int(Key::TAB)) + " shift",
                                               std::to_string(int(Key::UP_ARROW)) + " repeat",
                                               "up " + std::to_string(int(Key::UP_ARROW))};
    EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace vt
