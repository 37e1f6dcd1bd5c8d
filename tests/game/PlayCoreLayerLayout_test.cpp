// The play layouts in the running game: what they name for the engine and the motion blur, their
// two timelines, and that on every frame class their board and tray pictures lie under the cells
// and pieces that the engine places.
#include "PlayCoreLayerSupport.h"
#include "ScreensTestSupport.h"
#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

#include <typeinfo>

namespace screenstest {
namespace {

// Looked up by exact name, and the last one has no "_effect" ending like the others.
constexpr const char* kBlurSprites[] = {
    "background_effect",     "scoreBoard_effect",     "checkerBoard_bg_effect", "checkerBoard_effect",
    "blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};

// Starts from half the content size in the node's own space, so the result does not depend on the
// node's anchor point.
vt::Vec2 worldCentre(const vt::Node* node) {
    const vt::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Serves both TEST_P and TEST_F cases. The TEST_F ones pass their own frame size to start(),
// because GetParam() has no value outside a parameterised test.
class PlayLayoutTest : public ScreensTest, public testing::WithParamInterface<vt::Size> {
protected:
    // Dereferences the running play scene, so it may be called only after reachPlay() has
    // succeeded.
    PlayCoreLayer* layer() { return running<PlayScene>()->coreLayer; }
};

TEST_P(PlayLayoutTest, PicturesLieUnderTheBoardAndTheTray) {
    start(GetParam(), freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);  // past the opening timeline
    PlayCoreLayer* core = layer();
    GameEngine* e = GameEngine::getInstance();
    // Asserted rather than expected, because the checks below dereference these sprites.
    for (const char* name : kBlurSprites) ASSERT_NE(core->getSprite(name), nullptr) << name;
    ASSERT_NE(core->getLabel("BestScoreLabel"), nullptr);
    ASSERT_NE(core->getLabel("CurrentScoreLabel"), nullptr);
    EXPECT_EQ(e->labelBestScore->getString(), "500");

    // The board's centre is the corner shared by cells (3, 3) and (4, 4).
    const vt::Vec2 boardCentre = e->cellCentre(4, 4) - vt::Vec2(74.5f / 2, 74.5f / 2);
    // With no offset, the centre's x is 21 + 4 * 74.5 = 319, one unit left of the middle of a
    // 640-wide view. The engine's positions are in layer space and are compared with world centres
    // directly, so this also relies on the layer lying at the world origin.
    EXPECT_TRUE(boardtest::near(worldCentre(core->getSprite("checkerBoard_effect")), boardCentre, 1.0f));
    EXPECT_TRUE(boardtest::near(worldCentre(core->getSprite("checkerBoard_bg_effect")), boardCentre, 1.0f));
    const char* slots[] = {"blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};
    // Ties three things together for each slot: the picture, the engine's slot position and the
    // piece resting there.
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
    // Half the height below the centre is the score board's lower edge, which must clear the
    // board's top by more than 50, leaving the meter's centre line at 35 beneath it.
    EXPECT_GT(worldCentre(score).y - score->getContentSize().height / 2, top + 50);
    const vt::Size visible = vt::Director::getInstance()->getVisibleSize();
    const vt::Node* background = core->getSprite("background_effect");
    EXPECT_NEAR(worldCentre(background).x, visible.width / 2, 1.0f);
    EXPECT_NEAR(worldCentre(background).y, visible.height / 2, 1.0f);
    // Being centred is not enough to cover the screen; the picture must also be at least as large
    // as the visible area in both directions.
    EXPECT_GE(background->getContentSize().width, visible.width);
    EXPECT_GE(background->getContentSize().height, visible.height);
}

// A node's box in world space.
vt::Rect worldBox(const vt::Node* node) {
    // The bounding box is given in the parent's space, so the parent does the conversion. Two
    // opposite corners are enough as long as no ancestor is rotated.
    const vt::Rect box = node->getBoundingBox();
    const vt::Node* parent = node->getParent();
    if (!parent)
        return box;
    const vt::Vec2 lo = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const vt::Vec2 hi = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A node's own flag says nothing about its ancestors, and one hidden ancestor hides it, so the
// walk goes up to the root.
bool shownOnScreen(const vt::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

// Every picture, label and button the layer shows, but the background, the pieces and cells
// (they lie inside the board and the tray's pick-up areas, checked apart) and `except`'s own.
void collectShown(vt::Node* node, const vt::Node* except, const vt::Node* background,
                  std::vector<std::pair<std::string, vt::Rect>>& out) {
    // Returning here cuts off the whole subtree, so children of a hidden or excluded node are not
    // collected either.
    if (node == except || node == background || dynamic_cast<Block*>(node) ||
        dynamic_cast<BlockUnit*>(node) || !node->isVisible())
        return;
    const bool drawn = dynamic_cast<vt::Sprite*>(node) || dynamic_cast<vt::Label*>(node) ||
                       dynamic_cast<vt::Button*>(node) || dynamic_cast<vt::ProgressTimer*>(node);
    // Zero width leaves out labels without text and sprites without a picture, which cover
    // nothing. Unnamed nodes are listed under their type name so that a failure message can still
    // point at them.
    if (drawn && node->getContentSize().width > 0) {
        out.emplace_back(node->getName().empty() ? typeid(*node).name() : node->getName(), worldBox(node));
        // The button's own box stands for whatever it is built from, so its children are not
        // listed again.
        if (dynamic_cast<vt::Button*>(node))
            return;
    }
    for (vt::Node* child : node->getChildren()) collectShown(child, except, background, out);
}

// A suite of its own, so that it can be run on a landscape frame that the picture test is not
// given.
class HintLayoutTest : public PlayLayoutTest {};

TEST_P(HintLayoutTest, TheHintButtonOverlapsNoControlAndStaysOnScreen) {
    start(GetParam(), freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);  // past the opening timeline
    PlayScene* scene = running<PlayScene>();
    ASSERT_NE(scene->hintButton, nullptr);
    ASSERT_TRUE(shownOnScreen(scene->hintButton));
    const vt::Rect hint = worldBox(scene->hintButton);
    const vt::Size visible = vt::Director::getInstance()->getVisibleSize();
    EXPECT_GE(hint.getMinX(), 0);
    EXPECT_GE(hint.getMinY(), 0);
    EXPECT_LE(hint.getMaxX(), visible.width);
    EXPECT_LE(hint.getMaxY(), visible.height);

    std::vector<std::pair<std::string, vt::Rect>> controls;
    collectShown(layer(), scene->hintButton, layer()->getSprite("background_effect"), controls);
    GameEngine* e = GameEngine::getInstance();
    // The walk skips pieces and cells, so the areas where they take touches are added by hand,
    // converted from layer to world space to match the other boxes.
    for (int n = 0; n < 3; ++n) {
        const vt::Vec2 at = layer()->convertToWorldSpace(e->traySlotPosition(n));
        controls.emplace_back(
            "pick-up area " + std::to_string(n),
            vt::Rect(at.x - PlayCoreLayer::PICK_WIDTH / 2, at.y - PlayCoreLayer::PICK_HEIGHT / 2,
                     PlayCoreLayer::PICK_WIDTH, PlayCoreLayer::PICK_HEIGHT));
    }
    // Half a cell, 37.25, back from the centre of cell (0, 0) is the board's lower-left corner;
    // eight cells of 74.5 make a square of 596.
    const vt::Vec2 boardLow = layer()->convertToWorldSpace(e->cellCentre(0, 0) - vt::Vec2(37.25f, 37.25f));
    controls.emplace_back("board", vt::Rect(boardLow.x, boardLow.y, 8 * 74.5f, 8 * 74.5f));
    // Four entries were added by hand, so more than eight means the walk found at least five.
    // Without this, an empty walk would let the overlap loop pass with little to check.
    ASSERT_GT(controls.size(), 8u);
    for (const auto& [name, box] : controls) {
        EXPECT_FALSE(hint.intersectsRect(box)) << name << " at (" << box.getMinX() << ", " << box.getMinY()
                                               << ") " << box.size.width << " x " << box.size.height;
    }
}

// Every frame class, a wider one and a landscape window.
INSTANTIATE_TEST_SUITE_P(Frames, HintLayoutTest,
                         testing::Values(vt::Size(640, 1136), vt::Size(1125, 2436), vt::Size(1080, 2160),
                                         vt::Size(1440, 2272), vt::Size(1920, 1080)));

INSTANTIATE_TEST_SUITE_P(Frames, PlayLayoutTest,
                         testing::Values(vt::Size(640, 1136), vt::Size(1125, 2436), vt::Size(1080, 2160),
                                         vt::Size(1440, 2272)));

// Loads both files by name, whichever of them the running scene itself uses for this frame size.
TEST_F(PlayLayoutTest, BothLayoutsHaveTheBoardLayerRootAndTheirTwoTimelines) {
    start({640, 1136}, freshGame());
    ASSERT_NE(reachPlay(), nullptr);
    for (const char* file : {"res/ccbi/gameLayer.ccbi", "res/ccbi/gameLayer_x.ccbi"}) {
        vt::RefPtr<PlayCoreLayer> loaded(
            dynamic_cast<PlayCoreLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr)));
        ASSERT_NE(loaded.get(), nullptr) << file;
        // The layer has to be in the running scene for its timelines to advance and call back.
        running<PlayScene>()->addChild(loaded.get(), 50);
        for (const char* name : kBlurSprites)
            EXPECT_NE(loaded->getSprite(name), nullptr) << file << " " << name;
        int pushed = 0, popped = 0;
        loaded->startAnimation("gamePush", [&] { ++pushed; });
        // Lets the first timeline finish before the second starts, so each callback is counted for
        // its own run.
        frames(40);
        loaded->startAnimation("gamePop", [&] { ++popped; });
        frames(40);
        EXPECT_EQ(pushed, 1) << file;
        EXPECT_EQ(popped, 1) << file;
        // Takes the layer out before the next file is loaded; the reference held by the loop then
        // lets it go.
        loaded->removeFromParent();
    }
}

// A height of 2272 is twice 1136, so the 1440 width shows as 720 units, and (720 - 640) / 2 = 40
// is the offset that aim, hint and placed cell must all include.
TEST_F(PlayLayoutTest, OffsetFramesAimAndHintWithTheOffset) {
    start({1440, 2272}, freshGame());  // visible 720 wide: offset 40
    ASSERT_NE(reachPlay(), nullptr);
    frames(60);
    GameEngine* e = GameEngine::getInstance();
    ASSERT_FLOAT_EQ(layer()->offsetX, 40);
    Block* piece = e->trayBlocks[0];
    const vt::Vec2 finger = boardtest::fingerForPiece(piece, 0);
    runtime->touchDown(0, piece->getPosition());
    // A frame runs after each touch step, so the layer has taken up the drag before the move
    // arrives and has its target before it is read.
    frames(1);
    runtime->touchMove(0, finger);
    frames(1);
    ASSERT_EQ(layer()->targetIndex, 0);
    // The hint stands at the lower-left corner of cell 0, x = 40 + 21 = 61, while the placed cell
    // below is checked by its centre, 37.25 further in each direction.
    EXPECT_EQ(e->hintBlocks[0]->getPosition(), vt::Vec2(61, 348));
    runtime->touchUp(0, finger);
    // Gives the dropped piece time to land before the board is read.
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
    // Clears the sounds of picking up and dragging, so that the count below covers the interrupt
    // alone.
    sounds.clear();
    runtime->enterBackground();
    // Read without running a frame: the cancel must have taken effect by the time
    // enterBackground() returns.
    EXPECT_FALSE(layer()->touchActive);
    EXPECT_TRUE(layer()->isPieceFlyingHome());
    EXPECT_EQ(played("res/sounds/block_back.mp3"), 1)
        << "the cancel sends it home; the interrupt adds nothing";
    runtime->enterForeground();
    // Long enough for the flight home to end; only then is the drag expected to be released and
    // the piece exactly at its home position.
    frames(40);
    EXPECT_EQ(layer()->dragBlock, nullptr);
    EXPECT_EQ(piece->getPosition(), piece->homePosition);
    // The piece was aimed at index 20 when the interrupt came, so an occupied cell here would mean
    // it had been dropped instead of sent home.
    EXPECT_EQ(e->boardIndexes[20], 0);
    EXPECT_TRUE(boardtest::boardAgrees(layer()));
    // Uses the same touch id with no touchUp in between, so the cancel must have ended the first
    // touch completely.
    runtime->touchDown(0, piece->getPosition());
    frames(1);
    EXPECT_EQ(layer()->dragBlock, piece) << "the board takes touches again";
}

}  // namespace
}  // namespace screenstest
