// The play layouts in the running game: what they name for the engine and the motion blur, their
// two timelines, and that on every frame class their board and tray pictures lie under the cells
// and pieces that the engine places.
#include "PlayCoreLayerSupport.h"
#include "ScreensTestSupport.h"
#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace screenstest {
namespace {

constexpr const char* kBlurSprites[] = {
    "background_effect",     "scoreBoard_effect",     "checkerBoard_bg_effect", "checkerBoard_effect",
    "blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};

vt::Vec2 worldCentre(const vt::Node* node) {
    const vt::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

class PlayLayoutTest : public ScreensTest, public testing::WithParamInterface<vt::Size> {
protected:
    PlayCoreLayer* layer() { return running<PlayScene>()->coreLayer; }
};

TEST_P(PlayLayoutTest, PicturesLieUnderTheBoardAndTheTray) {
    start(GetParam(), freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);  // past the opening timeline
    PlayCoreLayer* core = layer();
    GameEngine* e = GameEngine::getInstance();
    for (const char* name : kBlurSprites) ASSERT_NE(core->getSprite(name), nullptr) << name;
    ASSERT_NE(core->getLabel("BestScoreLabel"), nullptr);
    ASSERT_NE(core->getLabel("CurrentScoreLabel"), nullptr);
    EXPECT_EQ(e->labelBestScore->getString(), "500");

    // The board's centre is the corner shared by cells (3, 3) and (4, 4).
    const vt::Vec2 boardCentre = e->cellCentre(4, 4) - vt::Vec2(74.5f / 2, 74.5f / 2);
    EXPECT_TRUE(boardtest::near(worldCentre(core->getSprite("checkerBoard_effect")), boardCentre, 1.0f));
    EXPECT_TRUE(boardtest::near(worldCentre(core->getSprite("checkerBoard_bg_effect")), boardCentre, 1.0f));
    const char* slots[] = {"blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(boardtest::near(worldCentre(core->getSprite(slots[n])), e->traySlotPosition(n), 0.5f))
            << n;
        EXPECT_TRUE(boardtest::near(e->trayBlocks[n]->getPosition(), e->traySlotPosition(n)));
    }
    // The meter sits between the board and the score board; the background covers the screen.
    const float top = GameEngine::boardBaseY() + 8 * 74.5f;
    EXPECT_NEAR(core->loadingBar->getPositionX(), boardCentre.x, 1.0f);
    EXPECT_FLOAT_EQ(core->loadingBar->getPositionY(), top + 35);
    const vt::Node* score = core->getSprite("scoreBoard_effect");
    EXPECT_GT(worldCentre(score).y - score->getContentSize().height / 2, top + 50);
    const vt::Size visible = vt::Director::getInstance()->getVisibleSize();
    const vt::Node* background = core->getSprite("background_effect");
    EXPECT_NEAR(worldCentre(background).x, visible.width / 2, 1.0f);
    EXPECT_NEAR(worldCentre(background).y, visible.height / 2, 1.0f);
    EXPECT_GE(background->getContentSize().width, visible.width);
    EXPECT_GE(background->getContentSize().height, visible.height);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlayLayoutTest,
                         testing::Values(vt::Size(640, 1136), vt::Size(1125, 2436), vt::Size(1080, 2160),
                                         vt::Size(1440, 2272)));

TEST_F(PlayLayoutTest, BothLayoutsHaveTheBoardLayerRootAndTheirTwoTimelines) {
    start({640, 1136}, freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    for (const char* file : {"res/ccbi/gameLayer.ccbi", "res/ccbi/gameLayer_x.ccbi"}) {
        vt::RefPtr<PlayCoreLayer> loaded(
            dynamic_cast<PlayCoreLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr)));
        ASSERT_NE(loaded.get(), nullptr) << file;
        running<PlayScene>()->addChild(loaded.get(), 50);
        for (const char* name : kBlurSprites)
            EXPECT_NE(loaded->getSprite(name), nullptr) << file << " " << name;
        int pushed = 0, popped = 0;
        loaded->startAnimation("gamePush", [&] { ++pushed; });
        frames(40);
        loaded->startAnimation("gamePop", [&] { ++popped; });
        frames(40);
        EXPECT_EQ(pushed, 1) << file;
        EXPECT_EQ(popped, 1) << file;
        loaded->removeFromParent();
    }
}

TEST_F(PlayLayoutTest, OffsetFramesAimAndHintWithTheOffset) {
    start({1440, 2272}, freshGame());  // visible 720 wide: offset 40
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);
    GameEngine* e = GameEngine::getInstance();
    ASSERT_FLOAT_EQ(layer()->offsetX, 40);
    Block* piece = e->trayBlocks[0];
    const vt::Vec2 finger = boardtest::fingerForPiece(piece, 0);
    runtime->touchDown(0, piece->getPosition());
    frames(1);
    runtime->touchMove(0, finger);
    frames(1);
    ASSERT_EQ(layer()->targetIndex, 0);
    EXPECT_EQ(e->hintBlocks[0]->getPosition(), vt::Vec2(61, 348));
    runtime->touchUp(0, finger);
    frames(12);
    EXPECT_EQ(e->boardIndexes[0], 1);
    EXPECT_TRUE(boardtest::near(e->boardUnits[0]->getPosition(), {40 + 21 + 37.25f, 348 + 37.25f}));
    EXPECT_TRUE(boardtest::boardAgrees(layer()));
}

TEST_F(PlayLayoutTest, BackgroundDuringADragSendsThePieceHomeOnceAndSavesTheTray) {
    start({640, 1136}, freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);
    GameEngine* e = GameEngine::getInstance();
    Block* piece = e->trayBlocks[1];
    runtime->touchDown(0, piece->getPosition());
    frames(1);
    runtime->touchMove(0, boardtest::fingerForPiece(piece, 20));
    frames(1);
    sounds.clear();
    runtime->enterBackground();
    EXPECT_FALSE(layer()->touchActive);
    EXPECT_TRUE(layer()->isPieceFlyingHome());
    EXPECT_EQ(played("res/sounds/block_back.mp3"), 1)
        << "the cancel sends it home; the interrupt adds nothing";
    runtime->enterForeground();
    frames(40);
    EXPECT_EQ(layer()->dragBlock, nullptr);
    EXPECT_EQ(piece->getPosition(), piece->homePosition);
    EXPECT_EQ(e->boardIndexes[20], 0);
    EXPECT_TRUE(boardtest::boardAgrees(layer()));
    runtime->touchDown(0, piece->getPosition());
    frames(1);
    EXPECT_EQ(layer()->dragBlock, piece) << "the board takes touches again";
}

}  // namespace
}  // namespace screenstest
