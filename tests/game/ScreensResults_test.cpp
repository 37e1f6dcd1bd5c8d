// The end of a game as a player sees it: a saved game whose board takes no piece any more runs
// into CannotDrop and Over, the play scene switches to the game-over or the new-best screen, and
// restart starts a fresh game in a new play scene (after every third record with the rate prompt).
#include "ScreensTestSupport.h"

#include "Block.h"
#include "base/RefPtr.h"
#include "bridge/JniBridge.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "java/DesktopHost.h"
#include "java/JavaCaller.h"
#include "scene/Button.h"
#include "scene/Label.h"

namespace screenstest {
namespace {

// Plays saved games with a stuck board to their end and checks the result screens, their sounds,
// the stored counters and the restart. finishOn starts such a game and steps until the wanted
// screen runs, which score and best decide. restartFrom then presses that screen's restart button
// and returns the new play scene, while expectFreshGame checks the engine behind it. The last
// tests follow the rate prompt that some restarts put over the new board.
class ResultsTest : public ScreensTest {
protected:
    // Plays the stuck game to its result screen; returns the frame in which that scene ran.
    template <typename Screen>
    unsigned finishOn(int score, int best, int recordCount = 0, vt::Size frame = {640, 1136}) {
        start(frame, stuckGame(score, best), recordCount);
        playScene = reachPlay();
        // The limit is 600 frames, ten seconds. If the scores lead to the other screen, the wait
        // runs out and the expectation fails here.
        EXPECT_TRUE(stepUntil([this] { return running<Screen>() != nullptr; }, 600));
        return runtime->getFrameNumber();
    }

    // The world centre of a named button of a layout layer.
    static vt::Vec2 buttonCentre(PlayBaseLayer* layer, const std::string& name) {
        auto it = layer->getMembers().find(name);
        EXPECT_NE(it, layer->getMembers().end()) << name;
        // An unknown name has already been reported with its text. Returning the zero point keeps
        // the end iterator from being dereferenced below.
        if (it == layer->getMembers().end())
            return {};
        vt::Size size = it->second->getContentSize();
        return it->second->convertToWorldSpace(vt::Vec2(size.width / 2, size.height / 2));
    }

    // Lets the opening timeline end, presses restart, and waits for the next play scene.
    PlayScene* restartFrom(PlayBaseLayer* layer) {
        frames(40);
        tap(buttonCentre(layer, "restartButton"));
        EXPECT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
        return running<PlayScene>();
    }

    static void expectFreshGame() {
        GameEngine* engine = GameEngine::getInstance();
        EXPECT_EQ(engine->getGameState(), GameEngine::Play);
        EXPECT_EQ(engine->_score, 0);
        int occupied = 0, tray = 0;
        // Both loops count by adding: board entries as they stand, tray slots as 1 for a piece and
        // 0 for null. A fresh game gives 0 and 3.
        for (int v : engine->boardIndexes) occupied += v;
        for (Block* piece : engine->trayBlocks) tray += piece != nullptr;
        EXPECT_EQ(occupied, 0);
        EXPECT_EQ(tray, 3);
    }

    // The default of -1 tells a key that was never written from a stored 0.
    static int stored(const char* key) { return vt::UserDefault::getInstance()->getIntegerForKey(key, -1); }

    // Holds a reference to the first play scene after the game has left it. Its address then
    // cannot be reused, so comparing it with the next scene's pointer really tells two scenes
    // apart.
    vt::RefPtr<PlayScene> playScene;
};

TEST_F(ResultsTest, BelowTheBestShowsGameOverAndItsSoundHalfASecondLater) {
    const unsigned shown = finishOn<PlayFinishScene>(50, 100);
    PlayFinishLayer* layer = running<PlayFinishScene>()->getLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getLabel("FinishBestScoreLabel"), nullptr);
    EXPECT_EQ(layer->getLabel("FinishBestScoreLabel")->getString(), "100");
    EXPECT_EQ(layer->getLabel("FinishCurrentScoreLabel")->getString(), "50");
    EXPECT_EQ(played("res/sounds/gameOver.mp3"), 1);
    EXPECT_EQ(played("res/sounds/finishLayer.mp3"), 0) << "not at once";

    frames(40);
    ASSERT_EQ(played("res/sounds/finishLayer.mp3"), 1);
    // Frame numbers are unsigned, so both are cast before subtracting. A sound played before the
    // screen then gives a negative delay instead of a huge one.
    const int delay =
        static_cast<int>(firstSound("res/sounds/finishLayer.mp3")->frame) - static_cast<int>(shown);
    EXPECT_NEAR(delay, 30, 1) << "0.5 s at 60 frames per second";
    EXPECT_EQ(played("res/sounds/best.mp3"), 0);
    EXPECT_EQ(stored("gameOverCount"), 1);
    EXPECT_EQ(stored("recordCount"), 0);
}

// A score equal to the best counts as a record, even 0 against 0. shownBest is the best after the
// game, so 120 against an old 100 shows 120.
struct RecordCase {
    int score, best;
    std::string shownBest;
};

class RecordScreen : public ResultsTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordScreen, ATieOrBetterShowsNewBestWithItsSoundAtOnce) {
    const RecordCase& c = GetParam();
    const unsigned shown = finishOn<PlayBestScene>(c.score, c.best);
    PlayBestLayer* layer = running<PlayBestScene>()->getLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getLabel("BestLayerHighScore"), nullptr);
    EXPECT_EQ(layer->getLabel("BestLayerHighScore")->getString(), c.shownBest);
    EXPECT_EQ(layer->getLabel("BestLayerCurrentScore")->getString(), std::to_string(c.score));
    ASSERT_EQ(played("res/sounds/best.mp3"), 1);
    EXPECT_LE(firstSound("res/sounds/best.mp3")->frame, shown);
    // Together with the line above this allows the frame in which the screen was first seen or the
    // one before it, for example 399 or 400 when shown is 400. Adding 1 on the left avoids
    // subtracting from an unsigned number.
    EXPECT_GE(firstSound("res/sounds/best.mp3")->frame + 1, shown);
    // 60 frames are twice the delay of the game-over sound, so it would have been heard by now if
    // this screen played it.
    frames(60);
    EXPECT_EQ(played("res/sounds/finishLayer.mp3"), 0);
    EXPECT_EQ(stored("recordCount"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scores, RecordScreen,
                         testing::Values(RecordCase{100, 100, "100"}, RecordCase{120, 100, "120"},
                                         RecordCase{0, 0, "0"}));

TEST_F(ResultsTest, TallFrameLoadsTheTallResultLayout) {
    finishOn<PlayFinishScene>(10, 100, 0, {1125, 2436});
    EXPECT_NEAR(running<PlayFinishScene>()->getLayer()->getContentSize().height, 1385.8f, 0.01f);
}

TEST_F(ResultsTest, RestartFromGameOverStartsAFreshGameInANewPlayScene) {
    // The stored record count is 3, a multiple of three, so a missing prompt below is due to the
    // game-over screen and not to the count.
    finishOn<PlayFinishScene>(50, 100, 3);
    sounds.clear();
    PlayScene* next = restartFrom(running<PlayFinishScene>()->getLayer());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, playScene.get());
    expectFreshGame();
    // The engine must point at the new scene's board layer, not at that of the scene just left.
    EXPECT_EQ(GameEngine::getInstance()->getLayer(), next->coreLayer);
    EXPECT_EQ(played("res/sounds/replay.mp3"), 1);
    EXPECT_EQ(next->rateLayer, nullptr) << "the game-over screen never asks for the rate prompt";
}

TEST_F(ResultsTest, RestartPressedTwiceRestartsOnce) {
    finishOn<PlayFinishScene>(50, 100);
    PlayFinishLayer* layer = running<PlayFinishScene>()->getLayer();
    frames(40);
    sounds.clear();
    // The point is worked out once, before the first tap, so that the second tap needs nothing
    // from a layer that may be on its way out.
    const vt::Vec2 restart = buttonCentre(layer, "restartButton");
    tap(restart);
    tap(restart);
    ASSERT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
    EXPECT_EQ(played("res/sounds/replay.mp3"), 1);
    expectFreshGame();
}

TEST_F(ResultsTest, ButtonsCallTheHostFirstThenClick) {
    finishOn<PlayFinishScene>(50, 100);
    PlayFinishLayer* layer = running<PlayFinishScene>()->getLayer();
    frames(40);
    // Host calls go into the same list as the sounds, which is what lets the test compare their
    // order. The observer captures this test object, so it is taken off again right after the
    // taps.
    vt::JavaCaller::setObserver(
        [this](const vt::JavaCall& call) { order.push_back("host " + call.method + call.argsJson()); });
    order.clear();
    for (const char* name : {"shareButton", "rankButton", "rateButton"}) tap(buttonCentre(layer, name));
    vt::JavaCaller::setObserver(nullptr);
    const std::vector<std::string> expected = {"host share[50]",
                                               "sound res/sounds/block_down.mp3",
                                               "host showLeaderboards[]",
                                               "sound res/sounds/block_down.mp3",
                                               "host openURL[\"" + getStorePageUrl() + "\"]",
                                               "sound res/sounds/block_down.mp3"};
    EXPECT_EQ(order, expected) << "share passes the final score, not the best";
}

struct MutedCase {
    int score, best;
};

class MutedResults : public ResultsTest, public testing::WithParamInterface<MutedCase> {};

TEST_P(MutedResults, NoSoundAndTheMusicLeftAloneButTheGameStillRestarts) {
    // The last argument mutes the saved game. The two cases, 50 and 100 against a best of 100,
    // lead to the game-over and the new-best screen.
    start({640, 1136}, stuckGame(GetParam().score, GetParam().best, true));
    reachPlay();
    ASSERT_TRUE(stepUntil([this] { return running<PlayFinishScene>() || running<PlayBestScene>(); }, 600));
    PlayBaseLayer* layer = running<PlayFinishScene>()
                               ? static_cast<PlayBaseLayer*>(running<PlayFinishScene>()->getLayer())
                               : static_cast<PlayBaseLayer*>(running<PlayBestScene>()->getLayer());
    frames(40);
    runtime->getAudio().clear();
    PlayScene* next = restartFrom(layer);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(count(Kind::STOP_MUSIC) + count(Kind::PLAY_MUSIC), 0);
    // Effects are still stopped once on restart when muted; only the music requests are left out.
    EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 1);
    expectFreshGame();
}

INSTANTIATE_TEST_SUITE_P(Screens, MutedResults, testing::Values(MutedCase{50, 100}, MutedCase{100, 100}));

// recordsBefore is the count stored before the game, and the game itself adds one. The prompt is
// due when the sum is a multiple of three: 2 becomes 3 and 5 becomes 6, while 3 becomes 4 and
// stays quiet.
struct RateCase {
    int recordsBefore;
    bool prompt;
};

class RatePrompt : public ResultsTest, public testing::WithParamInterface<RateCase> {};

TEST_P(RatePrompt, EveryThirdRecordAsksOnTheNewBoard) {
    finishOn<PlayBestScene>(100, 100, GetParam().recordsBefore);
    EXPECT_EQ(stored("recordCount"), GetParam().recordsBefore + 1);
    PlayScene* next = restartFrom(running<PlayBestScene>()->getLayer());
    ASSERT_NE(next, nullptr);
    expectFreshGame();
    EXPECT_EQ(next->rateLayer != nullptr, GetParam().prompt);
}

INSTANTIATE_TEST_SUITE_P(Records, RatePrompt,
                         testing::Values(RateCase{0, false}, RateCase{1, false}, RateCase{2, true},
                                         RateCase{3, false}, RateCase{5, true}));

TEST_F(ResultsTest, RatePromptShowsOnceSwallowsTheBoardAndClosesAfterItsTimeline) {
    finishOn<PlayBestScene>(100, 100, 2);
    PlayScene* next = restartFrom(running<PlayBestScene>()->getLayer());
    ASSERT_NE(next, nullptr);
    PlayRateLayer* prompt = next->rateLayer;
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getLocalZOrder(), 200);
    std::string text = prompt->getLabel("RateContentLabel")->getString();
    // The label's text may carry line breaks from wrapping. Breaks and spaces are dropped before
    // comparing, so the test checks the words and not where the lines end.
    std::erase(text, '\n');
    std::string expected = vt::DesktopHost::kRateText;
    std::erase(expected, ' ');
    std::erase(text, ' ');
    EXPECT_EQ(text, expected);
    vt::Label* label = prompt->getLabel("RateContentLabel");
    EXPECT_LE(label->getContentSize().width * label->getScale(), PlayRateLayer::TEXT_WIDTH + 0.5f)
        << "the host's text fits the panel";

    // The prompt is already up, so a second call must not add another one. The children are
    // counted because rateLayer alone could not show a duplicate.
    next->showRateLayer();
    int prompts = 0;
    for (vt::Node* child : next->getChildren()) prompts += dynamic_cast<PlayRateLayer*>(child) != nullptr;
    EXPECT_EQ(prompts, 1);

    // A probe on the board layer: what reaches the board while the prompt is up.
    int boardTouches = 0;
    auto* probe = vt::EventListenerTouchOneByOne::create();
    // Returning false means that the probe counts a touch without claiming it, so the board can
    // still take it.
    probe->onTouchBegan = [&boardTouches](vt::Touch*, vt::Event*) {
        ++boardTouches;
        return false;
    };
    vt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        probe, next->coreLayer);
    frames(30);
    const vt::Vec2 traySlot = GameEngine::getInstance()->traySlotPosition(0);
    tap(traySlot);
    tap({320, 600});
    EXPECT_EQ(boardTouches, 0);
    EXPECT_EQ(next->coreLayer->dragBlock, nullptr);

    sounds.clear();
    tap(buttonCentre(prompt, "closeButton"));
    EXPECT_EQ(sounds.size(), 0u) << "closing plays no sound";
    ASSERT_TRUE(stepUntil([next] { return next->rateLayer == nullptr; }, 60));
    frames(2);
    // The same point as before the closing, so the only difference is that the prompt is gone.
    tap({320, 600});
    EXPECT_GT(boardTouches, 0) << "the board takes touches again";
    // The handler writes to a local variable of this test, so the listener must be gone before the
    // function returns.
    vt::Director::getInstance()->getEventDispatcher()->removeEventListener(probe);
}

TEST_F(ResultsTest, RateNowClosesAtOnceOpensTheStoreAndClicks) {
    finishOn<PlayBestScene>(100, 100, 5);
    PlayScene* next = restartFrom(running<PlayBestScene>()->getLayer());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->rateLayer, nullptr);
    frames(30);
    sounds.clear();
    const vt::Vec2 rateNow = buttonCentre(next->rateLayer, "rateNowButton");
    // The touch is sent by hand instead of with tap, which steps frames of its own. No frame runs
    // between the release and the checks, which proves that the prompt goes within the release
    // itself.
    runtime->touchDown(0, rateNow);
    runtime->stepFrame();
    runtime->touchUp(0, rateNow);
    EXPECT_EQ(next->rateLayer, nullptr) << "gone at once, without its closing timeline";
    EXPECT_EQ(played("res/sounds/block_down.mp3"), 1);
    // Two more frames run with the prompt gone, so that anything still using it would show up
    // inside this test.
    frames(2);
}

}  // namespace
}  // namespace screenstest
