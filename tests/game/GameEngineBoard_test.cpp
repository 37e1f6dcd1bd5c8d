// Placement: hit tests, fit tests at the edges, the tray check, the only place left, game over.
#include "GameEngineTestSupport.h"

namespace enginetest {
namespace {

class BoardTest : public EngineTest {};

// index is row × 8 + column, counted from the bottom left, and names the lower left corner of the
// piece's bounding box. occupied lists the board cells filled beforehand.
struct FitCase {
    const char* what;
    int shape;
    int index;
    std::vector<int> occupied;
    bool fits;
};

TEST_F(BoardTest, FitTestsAtTheEdges) {
    // The square of nine at 45 starts at row 5, column 5 and just reaches row 7, column 7; at 46
    // it would need column 8. Shape 6 has no cell in its own corner, so a filled index 0 does not
    // stop it while a filled index 1 does.
    const FitCase cases[] = {
        {"5-bar at column 0", 30, 0, {}, true},
        {"5-bar at column 3", 30, 3, {}, true},
        {"5-bar at column 4 runs off the right", 30, 4, {}, false},
        {"5-bar in the top row", 30, 59, {}, true},
        {"standing 5-bar at row 3", 29, 24, {}, true},
        {"standing 5-bar at row 4 runs off the top", 29, 32, {}, false},
        {"single cell in the top-right corner", 0, 63, {}, true},
        {"index -1", 0, -1, {}, false},
        {"index 64", 0, 64, {}, false},
        {"square of nine at 45", 24, 45, {}, true},
        {"square of nine at 46", 24, 46, {}, false},
        {"occupied cell under the piece", 9, 0, {9}, false},
        {"occupied cell beside the piece", 9, 0, {2, 16}, true},
        {"shape 6 leaves its own corner free", 6, 0, {0}, true},
        {"shape 6 blocked at its lowest cell", 6, 0, {1}, false},
        {"a piece whose build was refused fits nowhere", 31, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting afresh keeps the cells and pieces of one case from deciding the next.
        resetEngine(engine);
        engine->setLayer(layer);
        fill(c.occupied);
        Block* piece = trayPiece(0, c.shape);
        EXPECT_EQ(engine->canDropBlock(c.index, piece), c.fits);
    }
    EXPECT_FALSE(engine->canDropBlock(0, nullptr));
}

TEST_F(BoardTest, BoardIndexUnderAPoint) {
    const float base = GameEngine::boardBaseY();
    EXPECT_EQ(engine->getBoardIndex({21 + 10, base + 10}), 0);
    // The shared edge of columns 0 and 1 belongs to the lower index.
    EXPECT_EQ(engine->getBoardIndex({21 + 74.5f, base + 10}), 0);
    // The corner shared by four cells goes to the lowest of them too.
    EXPECT_EQ(engine->getBoardIndex({21 + 74.5f, base + 74.5f}), 0);
    // Seven and a half cells along and up is the centre of the last cell, row 7, column 7.
    EXPECT_EQ(engine->getBoardIndex({21 + 7.5f * 74.5f, base + 7.5f * 74.5f}), 63);
    EXPECT_EQ(engine->getBoardIndex({20, base + 10}), -1);
    EXPECT_EQ(engine->getBoardIndex({100, base - 1}), -1);
    // The board ends at x = 21 + 8 × 74.5 = 617, so 618 is just outside.
    EXPECT_EQ(engine->getBoardIndex({21 + 8 * 74.5f + 1, base + 10}), -1);
}

// The answer is an index only when exactly one place exists; -1 stands for no place as well as for
// several, so callers cannot tell these two apart.
TEST_F(BoardTest, OnlyOnePlace) {
    for (int shape = 0; shape < 31; ++shape) {
        EXPECT_EQ(engine->canDropBlockOnlyOnePlace(trayPiece(0, shape)), -1) << "shape " << shape;
        trayPiece(0, shape)->removeFromParent();
    }
    std::vector<int> all;
    for (int i = 0; i < 64; ++i) {
        if (i != 27)
            all.push_back(i);
    }
    fill(all);
    // With 27 as the only gap a single cell has one place, while the 2-bar has none.
    EXPECT_EQ(engine->canDropBlockOnlyOnePlace(trayPiece(1, 0)), 27);
    EXPECT_EQ(engine->canDropBlockOnlyOnePlace(trayPiece(2, 1)), -1);
    EXPECT_EQ(engine->canDropBlockOnlyOnePlace(nullptr), -1);
}

TEST_F(BoardTest, DropTurnsPieceCellsIntoBoardCells) {
    enterPlay();
    Block* square = trayPiece(0, 9, 4);
    // Pieces in the other two slots keep the drop from emptying the tray, which would deal new
    // pieces and leave the Play state.
    trayPiece(1, 0);
    trayPiece(2, 0);
    ASSERT_TRUE(drop(10, square));
    // The square at 10 covers 10 and 11 and, one row of 8 higher, 18 and 19. Its four cells score
    // one point each.
    for (int i : {10, 11, 18, 19}) {
        ASSERT_NE(engine->boardUnits[i], nullptr) << i;
        EXPECT_EQ(engine->boardUnits[i]->colour, 4);
        EXPECT_EQ(engine->boardUnits[i]->getParent(), layer);
        EXPECT_EQ(engine->boardUnits[i]->getLocalZOrder(), 10);
        EXPECT_EQ(engine->boardUnits[i]->getPosition(),
                  engine->cellCentre(BoardGrid::rowOf(i), BoardGrid::columnOf(i)));
    }
    EXPECT_TRUE(tablesAgree());
    EXPECT_EQ(engine->_score, 4);
    EXPECT_EQ(engine->trayBlocks[0], nullptr);
    EXPECT_EQ(engine->hintBlocks[0], nullptr);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    // A drop where it does not fit changes nothing.
    Block* other = engine->trayBlocks[1];
    // Index 10 now lies under the square and 64 is off the board. Both refusals must leave the
    // piece in its slot and the score at 4.
    EXPECT_FALSE(engine->dropBlock(10, other));
    EXPECT_FALSE(engine->dropBlock(64, other));
    EXPECT_EQ(engine->trayBlocks[1], other);
    EXPECT_EQ(engine->_score, 4);
    EXPECT_TRUE(tablesAgree());
}

TEST_F(BoardTest, DropThatEmptiesTheTrayDealsANewOne) {
    enterPlay();
    // This is the only piece in the tray, so dropping it leaves all three slots empty and brings
    // the new deal.
    Block* last = trayPiece(2, 0);
    ASSERT_TRUE(drop(0, last));
    EXPECT_EQ(engine->getGameState(), GameEngine::NewBlock);
    for (int n = 0; n < 3; ++n) ASSERT_NE(engine->trayBlocks[n], nullptr);
    frames(19);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
}

TEST_F(BoardTest, PiecesThatFitNowhereAreDimmed) {
    enterPlay();
    // Only columns 0 and 1 of row 0 are free: a 2-bar fits, a 3-bar does not.
    std::vector<int> all;
    for (int i = 2; i < 64; ++i) all.push_back(i);
    fill(all);
    Block* fits = trayPiece(0, 1);
    Block* dimmed = trayPiece(1, 4);
    engine->checkBlocks();
    EXPECT_TRUE(fits->dropable);
    EXPECT_FALSE(dimmed->dropable);
    for (BlockUnit* cell : dimmed->getCells()) EXPECT_EQ(cell->mainSprite->getOpacity(), 50);
    for (BlockUnit* cell : fits->getCells()) EXPECT_EQ(cell->mainSprite->getOpacity(), 255);
    // One placeable piece with one place: its two marks appear once and blink.
    ASSERT_EQ(engine->tipSprites.size(), 2u);
    // The centre of cell 0 lies half a cell in from the board's corner at (21, 348). Depth 11 puts
    // the marks just above the board cells at 10.
    EXPECT_EQ(engine->tipSprites[0]->getPosition(), vt::Vec2(21 + 0.5f * 74.5f, 348 + 0.5f * 74.5f));
    EXPECT_EQ(engine->tipSprites[0]->getLocalZOrder(), 11);
    EXPECT_EQ(engine->tipSprites[0]->getNumberOfRunningActions(), 1u);
    // Checking again and asking for the hint directly must not add marks: the 2-bar keeps its two,
    // one for each cell.
    engine->checkBlocks();
    engine->showOnlyHintBlock(0, 1);
    EXPECT_EQ(engine->tipSprites.size(), 2u);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    engine->hideOnlyHintBlock();
    EXPECT_TRUE(engine->tipSprites.empty());
}

TEST_F(BoardTest, NothingFitsEndsInCannotDropThenOver) {
    auto& hide = listen("event_hide_pause_button");
    auto& finish = listen("event_play_finish");
    enterPlay();
    std::vector<int> all;
    // Only cell 0 stays free, and the 2-bar in the tray needs two.
    for (int i = 1; i < 64; ++i) all.push_back(i);
    fill(all);
    trayPiece(0, 1);
    // The score of 57 beats both stored values, so losing must raise the current score from 20 and
    // the best from 40.
    engine->_score = 57;
    engine->_scoreCurrent = 20;
    engine->_scoreBest = 40;
    audio().clear();
    frame();
    EXPECT_EQ(engine->getGameState(), GameEngine::CannotDrop);
    EXPECT_EQ(engine->_scoreCurrent, 57);
    EXPECT_EQ(engine->_scoreBest, 57);
    EXPECT_EQ(hide.size(), 1u);
    EXPECT_EQ(countEffect("res/sounds/gameOver.mp3"), 1);
    EXPECT_FALSE(layer->loadingBar->isVisible());
    for (int i = 1; i < 64; ++i) EXPECT_EQ(engine->boardUnits[i]->getState(), BlockUnit::Over);
    // More than 2 s later: Over.
    frames(118);
    // Another 118 frames at 60 a second are about 1.97 s, still short of the 2 s wait; the next 4
    // bring it to about 2.03 s.
    EXPECT_EQ(engine->getGameState(), GameEngine::CannotDrop);
    frames(4);
    EXPECT_EQ(engine->getGameState(), GameEngine::Over);
    EXPECT_EQ(finish.size(), 1u);
    EXPECT_FALSE(engine->idleWipeOn);
}

TEST_F(BoardTest, AMutedLostGameHidesThePowerMeterToo) {
    engine->mute = true;
    enterPlay();
    std::vector<int> all;
    for (int i = 1; i < 64; ++i) all.push_back(i);
    fill(all);
    trayPiece(0, 1);
    // Requests made on entering play are dropped here, so the check for silence covers only the
    // frame that finds the game lost.
    audio().clear();
    frame();
    ASSERT_EQ(engine->getGameState(), GameEngine::CannotDrop);
    EXPECT_TRUE(audio().requests().empty()) << "silent";
    EXPECT_FALSE(layer->loadingBar->isVisible());
    ASSERT_NE(layer->loadingBarBg, nullptr);
    EXPECT_FALSE(layer->loadingBarBg->isVisible());
}

TEST_F(BoardTest, ClearPreviewRecoloursOnlyTheLinesItWouldComplete) {
    enterPlay();
    std::vector<int> row0 = rowIndexes(0);
    // Leaving column 3 open means that a single cell at index 3 completes row 0.
    row0.erase(row0.begin() + 3);
    fill(row0, 2);
    // Index 20 is row 2, column 4, on neither row 0 nor column 3, so the preview must leave it
    // alone.
    putCell(20, 2);
    Block* piece = trayPiece(0, 0, 6);
    engine->checkIfElimination(3, piece);
    EXPECT_EQ(engine->previewIndex, 3);
    for (int i : row0) {
        EXPECT_EQ(engine->boardUnits[i]->getState(), BlockUnit::Active) << i;
        EXPECT_EQ(engine->boardUnits[i]->activeColour, 6);
    }
    EXPECT_EQ(engine->boardUnits[20]->getState(), BlockUnit::Normal);
    // Cancelling returns the cells to Normal and forgets the index. The preview only changes how
    // cells look, which is why the tables must still agree afterwards.
    engine->cancelCheckIfElimination();
    EXPECT_EQ(engine->previewIndex, -1);
    for (int i : row0) EXPECT_EQ(engine->boardUnits[i]->getState(), BlockUnit::Normal);
    EXPECT_TRUE(tablesAgree());
}

// The parameters are frame width, frame height, expected board base and expected tray height. The
// frame size goes to EngineTest's constructor, so the engine is set up for that frame before the
// test body runs.
class FrameClassTest : public EngineTest,
                       public testing::WithParamInterface<std::tuple<int, int, float, float>> {
protected:
    FrameClassTest()
        : EngineTest(
              {static_cast<float>(std::get<0>(GetParam())), static_cast<float>(std::get<1>(GetParam()))}) {}
};

TEST_P(FrameClassTest, BoardAndTrayFollowTheFrameClass) {
    const auto [w, h, base, trayY] = GetParam();
    EXPECT_EQ(GameEngine::boardBaseY(), base);
    EXPECT_EQ(engine->boardRects[0].origin, vt::Vec2(21, base));
    // The last cell starts seven cells of 74.5 from the first, 521.5 in both directions. Only the
    // base differs between frames; the left edge stays at 21.
    EXPECT_EQ(engine->boardRects[63].origin, vt::Vec2(21 + 7 * 74.5f, base + 7 * 74.5f));
    EXPECT_EQ(engine->traySlotPosition(1), vt::Vec2(320, trayY));
}

// The phone frame turned sideways gets the same layout as 640 x 1136.
INSTANTIATE_TEST_SUITE_P(Frames, FrameClassTest,
                         testing::Values(std::make_tuple(1125, 2436, 478.f, 290.f),
                                         std::make_tuple(1080, 2160, 418.f, 240.f),
                                         std::make_tuple(640, 1136, 348.f, 190.f),
                                         std::make_tuple(2436, 1125, 348.f, 190.f)));

}  // namespace
}  // namespace enginetest
