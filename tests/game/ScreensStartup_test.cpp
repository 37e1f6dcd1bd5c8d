// Start-up: the resolution policy and offset that GameApplication chooses, what background does
// to a finished game, and the loading scene's hundred frames.
#include "ScreensTestSupport.h"

#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "java/JavaCaller.h"
#include "layout/TimelineManager.h"
#include "scene/Label.h"

namespace screenstest {
namespace {

using vt::ResolutionPolicy;

// One frame size with the policy, visible width and horizontal offset expected from it. Under
// FIXED_HEIGHT the 1136 design units fill the height, so the visible width is 1136 * frame width /
// frame height and the offset is half of what exceeds 640: a 768 x 1280 frame gives 681.6 and
// 20.8. Under FIXED_WIDTH the width stays 640 and the offset 0.
struct PolicyCase {
    vt::Size frame;
    ResolutionPolicy policy;
    float visibleWidth;
    float offsetX;
};

class StartupPolicy : public ScreensTest, public testing::WithParamInterface<PolicyCase> {};

TEST_P(StartupPolicy, ChoosesPolicyAndOffsetFromTheExactFrame) {
    const PolicyCase& c = GetParam();
    // No saved game is passed, so start() writes no "game.json". The values below are read
    // straight after launch, without stepping a frame.
    start(c.frame);
    vt::GLView* view = runtime->getView();
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_NEAR(vt::Director::getInstance()->getVisibleSize().width, c.visibleWidth, 0.05f);
    EXPECT_NEAR(GameEngine::getInstance()->offsetX, c.offsetX, 0.05f);
    EXPECT_FLOAT_EQ(vt::Director::getInstance()->getContentScaleFactor(), 1.0f);
}

// The sizes one pixel away from 1125 x 2436 and 1080 x 2160 must get the same result as those two.
// A 640 x 1136 frame has exactly the design's proportions, where both policies give a width of
// 640, so only the policy check tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Frames, StartupPolicy,
    testing::Values(PolicyCase{{1125, 2436}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    PolicyCase{{1080, 2160}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    // Other frames taller than the design keep the whole 640-unit width too, so
                    // the board, the third tray slot and the pause button stay on screen.
                    PolicyCase{{1125, 2435}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    PolicyCase{{1080, 2161}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    PolicyCase{{1242, 2688}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    PolicyCase{{1080, 2340}, ResolutionPolicy::FIXED_WIDTH, 640, 0},
                    PolicyCase{{768, 1280}, ResolutionPolicy::FIXED_HEIGHT, 681.6f, 20.8f},
                    PolicyCase{{2436, 1125},
                               ResolutionPolicy::FIXED_HEIGHT,
                               1136 * 2436 / 1125.0f,
                               (1136 * 2436 / 1125.0f - 640) / 2},
                    PolicyCase{{640, 1136}, ResolutionPolicy::FIXED_HEIGHT, 640, 0},
                    PolicyCase{{1440, 2272}, ResolutionPolicy::FIXED_HEIGHT, 720, 40}));

TEST_F(ScreensTest, BackgroundAfterTheGameIsOverSavesNothingButStillStops) {
    start({640, 1136}, freshGame());
    reachPlay();
    GameEngine* engine = GameEngine::getInstance();
    int saves = 0;
    // Installed once play has been reached, so a save made during start-up or loading is not
    // counted.
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });

    // Setting the state by hand spares playing a board to its end.
    engine->state = GameEngine::Over;
    runtime->enterBackground();
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(vt::Director::getInstance()->isAnimationStopped());
    runtime->enterForeground();
    EXPECT_FALSE(vt::Director::getInstance()->isAnimationStopped());

    // The same observer must now count one save. Without this half, the zero above could also come
    // from an observer that is never called.
    engine->state = GameEngine::Play;
    runtime->enterBackground();
    EXPECT_EQ(saves, 1) << "a game in play is saved on the way to the background";
    runtime->enterForeground();
}

// Adds a listener for the end of loading and lookups into the loading scene. The lookups search
// afresh on each call, because the play scene replaces the loading scene during a test and a kept
// node pointer could outlive its node.
class LoadingTest : public ScreensTest {
protected:
    // Counts "event_loading_finish" with the frame of each dispatch.
    void watchFinish() {
        // Call this after start(), which creates the runtime whose frame number the callback
        // reads.
        listener = vt::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "event_loading_finish",
            [this](vt::EventCustom*) { finishFrames.push_back(runtime->getFrameNumber()); });
    }
    void TearDown() override {
        // The callback uses the fixture and its runtime, so it is removed before the base class
        // destroys the runtime. The pointer is still null in tests that never called
        // watchFinish().
        if (listener)
            vt::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        ScreensTest::TearDown();
    }
    vt::Label* percentage() {
        // The result is null when another scene is running or the tagged child is not a label.
        auto* scene = running<LoadingScene>();
        return scene ? dynamic_cast<vt::Label*>(scene->getChildByTag(LoadingScene::TAG_PERCENTAGE)) : nullptr;
    }
    // The splash layer is the scene's only layout-file layer.
    PlayBaseLayer* splash() {
        // The loading scene must be running here, since the result of running() is used directly.
        for (vt::Node* child : running<LoadingScene>()->getChildren()) {
            if (auto* layer = dynamic_cast<PlayBaseLayer*>(child))
                return layer;
        }
        return nullptr;
    }
    vt::EventListenerCustom* listener = nullptr;
    std::vector<unsigned> finishFrames;
};

TEST_F(LoadingTest, FillsInOneHundredFramesThenHandsOverToPlay) {
    start({640, 1136}, freshGame());
    watchFinish();
    ASSERT_NE(running<LoadingScene>(), nullptr);
    ASSERT_NE(percentage(), nullptr);
    EXPECT_EQ(percentage()->getString(), "0");
    // start() sets the sound observer before it launches the game, so a sound asked for during
    // launch is counted although no frame has been stepped yet.
    EXPECT_EQ(played("res/sounds/loading.mp3"), 1);

    // Read before the first step, this is the number of the frame stepped next. The steps below
    // add up to 1 + 98 + 1 = 100, so the last of them has the number first + 99.
    const unsigned first = runtime->getFrameNumber();
    frames(1);
    EXPECT_EQ(percentage()->getString(), "1%");
    frames(98);
    EXPECT_EQ(percentage()->getString(), "99%");
    EXPECT_TRUE(finishFrames.empty());
    EXPECT_TRUE(percentage()->isVisible());

    frames(1);
    ASSERT_EQ(finishFrames.size(), 1u);
    EXPECT_EQ(finishFrames[0], first + 99) << "the 100th frame (frame numbers count from 0)";
    EXPECT_EQ(percentage()->getString(), "100%");
    // No frame is stepped after the event, so these children must be hidden by the very frame that
    // sends it.
    for (int tag : {100, 102, 103, 104}) {
        EXPECT_FALSE(running<LoadingScene>()->getChildByTag(tag)->isVisible()) << "tag " << tag;
    }

    // The closing timeline runs, then the play scene takes over and the game starts.
    ASSERT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
    // Counted again after the hand-over: the closing timeline must not send the event a second
    // time.
    EXPECT_EQ(finishFrames.size(), 1u);
    EXPECT_EQ(GameEngine::getInstance()->getGameState(), GameEngine::Play);
}

TEST_F(LoadingTest, AsksForTheLoadingAdOnceAfterTheGameHasStarted) {
    start({640, 1136}, freshGame());
    std::vector<int> statesAtAd;
    // The state is noted inside the call itself, because a look at it afterwards could not show
    // whether the game had already started when the ad was asked for.
    vt::JavaCaller::setObserver([&statesAtAd](const vt::JavaCall& call) {
        if (call.method == "startLoadingAd")
            statesAtAd.push_back(GameEngine::getInstance()->getGameState());
    });
    reachPlay();
    // Leaves time for a late request, or for a second one that would break the "once".
    frames(60);
    // The observer holds a reference to a local vector, so it is removed before the test returns.
    vt::JavaCaller::setObserver(nullptr);
    // Comparing with a one-element vector checks the number of requests and the state together.
    EXPECT_EQ(statesAtAd, std::vector<int>{GameEngine::Play});
}

TEST_F(LoadingTest, MutedStartPlaysNoLoadingSound) {
    start({640, 1136}, freshGame(true));
    EXPECT_EQ(played("res/sounds/loading.mp3"), 0);
    // Muting must not change the pace: the bar still takes its hundred frames.
    frames(100);
    EXPECT_EQ(percentage()->getString(), "100%");
}

// A frame and the height of the splash layout expected for it, which need not be the visible
// height: a 1080 x 2160 frame at 640 units wide shows 640 * 2160 / 1080 = 1280 units, yet its
// layout is 1136 high.
struct SplashCase {
    vt::Size frame;
    float layoutHeight;
};

class LoadingSplash : public LoadingTest, public testing::WithParamInterface<SplashCase> {};

TEST_P(LoadingSplash, LoadsTheLayoutOfTheFrameClass) {
    // No frame is stepped afterwards, so the loading scene is still running, as splash() requires.
    start(GetParam().frame, freshGame());
    PlayBaseLayer* layer = splash();
    ASSERT_NE(layer, nullptr);
    EXPECT_NEAR(layer->getContentSize().height, GetParam().layoutHeight, 0.01f);
    ASSERT_NE(layer->defaultAnimationManager(), nullptr);
    EXPECT_TRUE(layer->defaultAnimationManager()->hasTimeline("in"));
    EXPECT_TRUE(layer->defaultAnimationManager()->hasTimeline("pop"));
}

INSTANTIATE_TEST_SUITE_P(Frames, LoadingSplash,
                         testing::Values(SplashCase{{1125, 2436}, 1385.8f}, SplashCase{{1080, 2160}, 1136},
                                         SplashCase{{640, 1136}, 1136}));

}  // namespace
}  // namespace screenstest
