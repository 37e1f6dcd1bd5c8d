// What the screens show while they come and go: the pause menu dims the board, full-screen
// pictures cover the whole visible area on every frame class, the pause button hides where it
// does nothing, the tray leaves with its slots, and a lesson's points do not float into the next.
#include "ScreensTestSupport.h"

#include "Block.h"
#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"

namespace screenstest {
namespace {

// True when `box` covers the whole visible area (to half a unit).
bool coversVisibleArea(const vt::Rect& box) {
    const vt::Director* director = vt::Director::getInstance();
    const vt::Vec2 o = director->getVisibleOrigin();
    const vt::Size s = director->getVisibleSize();
    // The visible origin need not be zero, so both pairs of edges are compared instead of just the
    // sizes. With origin x 0 and width 640, a box reaching 639.5 passes and one reaching 639.4
    // fails.
    return box.getMinX() <= o.x + 0.5f && box.getMinY() <= o.y + 0.5f &&
           box.getMaxX() >= o.x + s.width - 0.5f && box.getMaxY() >= o.y + s.height - 0.5f;
}

// The parameter is the frame size handed to start(), so each TEST_P below runs once per size in
// the Frames list.
class LookTest : public ScreensTest, public testing::WithParamInterface<vt::Size> {};

TEST_P(LookTest, ThePauseMenuDimsTheWholeScreenWhileOpen) {
    start(GetParam(), freshGame());
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    vt::LayerColor* dimmer = scene->menuLayer->getDimmer();
    ASSERT_NE(dimmer, nullptr);
    // tap() takes world coordinates, so the button's centre is converted from its own space and
    // the tap lands on it whatever the frame size.
    tap(scene->pauseButton->convertToWorldSpace(vt::Vec2(scene->pauseButton->getContentSize().width / 2,
                                                         scene->pauseButton->getContentSize().height / 2)));
    frames(30);
    ASSERT_TRUE(scene->menuLayer->isOpen());
    EXPECT_EQ(dimmer->getOpacity(), PlayMenuLayer::DIM_OPACITY);
    EXPECT_TRUE(coversVisibleArea(worldBox(dimmer))) << "side bars and the area above the layout included";
    tap({5, 5});  // anywhere else closes it
    frames(30);
    EXPECT_EQ(dimmer->getOpacity(), 0);
    EXPECT_FALSE(scene->menuLayer->isVisible());
}

TEST_P(LookTest, ResultScreensAndTheRatePromptCoverTheScreenWithNoBands) {
    start(GetParam(), stuckGame(100, 100), 2);
    reachPlay();
    // No move is made: the stuck game runs out by itself. The 600-frame limit turns a result
    // screen that never comes into a failure instead of an endless loop.
    ASSERT_TRUE(stepUntil([this] { return running<PlayBestScene>() != nullptr; }, 600));
    PlayBestLayer* best = running<PlayBestScene>()->getLayer();
    for (const char* name : {"backdrop", "dim"}) {
        // Asserted before at(), which would throw on a missing name instead of reporting which
        // picture is absent.
        ASSERT_TRUE(best->getMembers().count(name)) << name;
        EXPECT_TRUE(coversVisibleArea(worldBox(best->getMembers().at(name)))) << name;
    }
    frames(40);
    vt::Node* restart = best->getMembers().at("restartButton");
    tap(restart->convertToWorldSpace(
        vt::Vec2(restart->getContentSize().width / 2, restart->getContentSize().height / 2)));
    // The restart tap swaps scenes, so `best` and `restart` must not be used past this point; the
    // prompt is fetched from the new running scene.
    ASSERT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
    PlayRateLayer* prompt = running<PlayScene>()->rateLayer;
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->getMembers().count("dim"));
    EXPECT_TRUE(coversVisibleArea(worldBox(prompt->getMembers().at("dim"))));
}

TEST_P(LookTest, TheSplashBackgroundCoversTheScreen) {
    start(GetParam(), freshGame());
    frames(2);
    auto* loading = running<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    PlayBaseLayer* splash = nullptr;
    // The splash is found by type among the scene's children; if several matched, the last would
    // be checked.
    for (vt::Node* child : loading->getChildren()) {
        if (auto* layer = dynamic_cast<PlayBaseLayer*>(child))
            splash = layer;
    }
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->getMembers().count("background"));
    EXPECT_TRUE(coversVisibleArea(worldBox(splash->getMembers().at("background"))));
}

// Height to width runs from about 1.58 (1440x2272) to 2.17 (1125x2436), plus one landscape frame,
// so bands could show on either pair of sides.
INSTANTIATE_TEST_SUITE_P(Frames, LookTest,
                         testing::Values(vt::Size{640, 1136}, vt::Size{1125, 2436}, vt::Size{1080, 2160},
                                         vt::Size{1242, 2688}, vt::Size{1440, 2272}, vt::Size{2436, 1125}));

TEST_F(ScreensTest, ThePauseButtonShowsOnlyWhereItWorks) {
    start({1440, 2272});
    // Set before reachPlay(), so that the play scene opens in the first lesson and not in an
    // ordinary game.
    GameEngine::getInstance()->isNew = true;
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    frames(2);
    ASSERT_EQ(GameEngine::getInstance()->getGameState(), GameEngine::Guide1);
    EXPECT_FALSE(scene->pauseButton->isVisible()) << "it would peek out beside the lesson's banner";
    GameEngine::getInstance()->changeToState(GameEngine::Guide3_2);
    frames(1);
    EXPECT_TRUE(scene->pauseButton->isVisible()) << "the last lesson can be paused";
}

TEST_F(ScreensTest, TheTrayPiecesLeaveWithTheirSlotsAtTheEndOfAGame) {
    start({640, 1136}, stuckGame(50, 100));
    reachPlay();
    GameEngine* engine = GameEngine::getInstance();
    // The RefPtr keeps each piece readable after the game ends, even if the tray lets go of it;
    // the height is its resting place before the slide.
    std::vector<std::pair<vt::RefPtr<Block>, float>> pieces;
    for (Block* piece : engine->trayBlocks) {
        if (piece)
            pieces.emplace_back(piece, piece->getPositionY());
    }
    ASSERT_FALSE(pieces.empty());
    ASSERT_TRUE(stepUntil([engine] { return engine->getGameState() == GameEngine::Over; }, 300));
    frames(20);  // most of the closing timeline, which slides the tray 300 down
    // Half of the 300 slide is enough, since 20 frames need not finish it: a piece resting at 400
    // must be below 250.
    for (const auto& [piece, homeY] : pieces) EXPECT_LT(piece->getPositionY(), homeY - 150);
}

TEST_F(ScreensTest, ALessonsPointsDoNotFloatOverTheNextLesson) {
    start({640, 1136});
    GameEngine* engine = GameEngine::getInstance();
    engine->isNew = true;
    reachPlay();
    frames(2);
    vt::Label* first = engine->labelGotScore;
    ASSERT_NE(first, nullptr);
    // No frame is stepped between this and the state change, so the points are still floating when
    // the lesson switches.
    engine->playGotScore({300, 500}, 40);
    engine->changeToState(GameEngine::Guide2);  // the next lesson's board and widgets
    ASSERT_NE(engine->labelGotScore, first);
    EXPECT_FALSE(first->isVisible());
    // Checked apart from visibility, because a hidden node can still have actions running on it.
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace screenstest
