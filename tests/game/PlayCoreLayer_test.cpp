// The board layer's gestures driven by real touches through the headless runtime: lifting a
// piece, aiming it, landing it or sending it home, single-cell moves in the power buffer,
// cancelled touches and interruptions. After every frame the engine's tables and tray must agree
// with what the layer shows.
#include "GameEngineTestSupport.h"
#include "PlayCoreLayerSupport.h"

namespace enginetest {
namespace {

using boardtest::boardAgrees;
using boardtest::fingerForCell;
using boardtest::fingerForPiece;

// Drives the board layer with simulated touches and compares what it shows with the engine's
// tables, tray and hint copies. Tests fill the tray with deal and the board with putCell, then act
// through down, move, up or lift. Those helpers hand the touch to the runtime and run a frame, so
// each such event already takes 1/60 s of the animation times being measured. A drag goes from
// pick-up through aiming to a landing, after which the engine places the piece, or to a flight
// home. Cells are 74.5 units apart and the board's left edge is at x 21.
constexpr const char* kUp = "res/sounds/block_up.mp3";
constexpr const char* kBack = "res/sounds/block_back.mp3";
constexpr const char* kDown = "res/sounds/block_down.mp3";

class BoardLayerTest : public EngineTest {
protected:
    // The base class takes the frame size in its constructor, so a derived fixture has to pass
    // another size here; in SetUp it would be too late.
    explicit BoardLayerTest(vt::Size frame = {640, 1136}) : EngineTest(frame) {}

    void SetUp() override {
        EngineTest::SetUp();
        engine->setSaveObserver([this](const std::string&) { ++saves; });
    }

    // A tray piece as the dealer makes it (touch rectangle, hint copy at the slot).
    Block* deal(int slot, int shape, int colour = 3) {
        Block* piece = trayPiece(slot, shape, colour);
        const vt::Size size = piece->getContentSize();
        const vt::Vec2 at = piece->getPosition();
        // A piece's position is its centre, so half the size comes off each coordinate. The 5 x 1
        // bar, 372 x 74, centred at x 320 gives a rectangle from x 134 to 506.
        piece->touchRect = vt::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        Block* hint = engine->hintBlocks[slot];
        hint->setPosition(at);
        hint->homePosition = at;
        // With the anchor at its bottom left, the hint is positioned by its corner, while the
        // piece is positioned by its centre.
        hint->setAnchorPoint({0, 0});
        hint->setOpacity(0);
        hint->touchRect = piece->touchRect;
        return piece;
    }

    // A frame as the play scene runs it, then the agreement check.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            frame();
            ASSERT_TRUE(boardAgrees(layer)) << "after frame " << ++framesRun;
        }
    }
    void down(vt::Vec2 p, int id = 0) {
        runtime->touchDown(id, p);
        step();
    }
    void move(vt::Vec2 p, int id = 0) {
        runtime->touchMove(id, p);
        step();
    }
    void up(vt::Vec2 p, int id = 0) {
        runtime->touchUp(id, p);
        step();
    }
    // Down on the piece's slot, a few moves towards `finger`, the last one on it.
    void lift(Block* piece, vt::Vec2 finger, int id = 0) {
        // Read before the touch, because the pick-up moves the piece above the finger.
        const vt::Vec2 from = piece->getPosition();
        down(from, id);
        for (int k = 1; k <= 4; ++k) move(from + (finger - from) * (k / 4.0f), id);
    }

    int saves = 0;
    int framesRun = 0;
};

TEST_F(BoardLayerTest, PickUpLiftsThePieceAboveTheFinger) {
    enterPlay();
    Block* piece = deal(1, 30);  // the 5 x 1 bar: touch rectangle 372 x 74
    down({330, 200});
    EXPECT_EQ(layer->dragBlock, piece);
    EXPECT_EQ(layer->hintBlock, engine->hintBlocks[1]);
    EXPECT_TRUE(layer->touchActive);
    EXPECT_EQ(piece->getLocalZOrder(), 40);
    EXPECT_FLOAT_EQ(piece->getPositionX(), 330);
    // Finger height, half the piece's height and the lift of 130 make 367, so the piece's lower
    // edge hangs 130 above the finger.
    EXPECT_FLOAT_EQ(piece->getPositionY(), 200 + 37 + 130);
    for (const BlockUnit* cell : piece->getCells()) EXPECT_FLOAT_EQ(cell->mainSprite->getScale(), 0.95f);
    EXPECT_EQ(countEffect(kUp), 1);
    step(6);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.0f);
    // Aimed at pick-up with the true half pitch: (330 - 186 + 37.25, 367 - 37 + 37.25) is cell (0, 2).
    EXPECT_EQ(layer->targetIndex, 2);
    EXPECT_TRUE(layer->isDropable);
    EXPECT_TRUE(layer->hintBlock->isVisible());
    up({330, 200});
}

TEST_F(BoardLayerTest, PickUpAimsWithTheTruePitchHalf) {
    enterPlay();
    deal(0, 0);
    // The aim is the finger plus 37.25 - 37 (half the piece): 95.5, the edge shared by cells 0
    // and 1, which belongs to cell 0. With 75 / 2 it would lie inside cell 1.
    down({95.25f, 190});
    EXPECT_EQ(layer->targetIndex, 0);
    up({95.25f, 190});
    step(30);
}

// Slot 0 is centred at (120, 190). For a single cell, 74 units wide, the pick-up area reaches 95
// sideways and 85 up or down, both ends included, so a finger well beside a small piece still
// lifts it.
TEST_F(BoardLayerTest, PickUpAreaIsTheRectangleAroundThePiece) {
    enterPlay();
    deal(0, 0);
    struct Case {
        vt::Vec2 touch;
        bool lifted;
    };
    const Case cases[] = {{{120 - 95, 190 - 85}, true},
                          {{120 + 95, 190 + 85}, true},
                          {{120 + 96, 190}, false},
                          {{120, 190 - 86}, false}};
    for (const Case& c : cases) {
        down(c.touch);
        EXPECT_EQ(layer->dragBlock != nullptr, c.lifted) << c.touch.x << "," << c.touch.y;
        up(c.touch);
        // A lifted piece must be home before the next case, since the layer refuses touches while
        // it flies.
        step(20);
    }
}

TEST_F(BoardLayerTest, ReleaseWhereItDoesNotFitSendsItHomeAtTwoThousandFiveHundredUnitsASecond) {
    enterPlay();
    // Occupies the cell the piece will hang over: a centre at (320, 690) is column (320 - 21) /
    // 74.5 and row (690 - 348) / 74.5, both 4 when rounded down.
    putCell(BoardGrid::indexOf(4, 4));
    Block* piece = deal(1, 0);
    deal(0, 1);
    deal(2, 2);
    // Finger at (320, 523): the piece's centre is at (320, 690), 500 units above its home.
    lift(piece, {320, 523});
    ASSERT_FALSE(layer->isDropable);
    EXPECT_FALSE(engine->hintBlocks[1]->isVisible());
    audio().clear();
    up({320, 523});
    EXPECT_FLOAT_EQ(piece->getScale(), 0.42f);
    EXPECT_EQ(countEffect(kBack), 1);
    EXPECT_TRUE(layer->isPieceFlyingHome());
    EXPECT_TRUE(engine->idleWipeOn);

    step(5);  // 0.1 s after the release (one frame ran with the release)
    EXPECT_NEAR(piece->getPositionY(), 690 - 250, 2.0f);
    // That makes 11 frames since the release. The whole flight takes 500 / 2500 = 0.2 s, or 12
    // frames, so the piece keeps its drag order of 40 here and falls back to 10 after the next
    // two.
    step(5);
    EXPECT_EQ(layer->dragBlock, piece) << "still in the air after 0.183 s";
    EXPECT_EQ(piece->getLocalZOrder(), 40);
    step(2);
    EXPECT_EQ(layer->dragBlock, nullptr) << "home after 0.2 s";
    EXPECT_EQ(piece->getLocalZOrder(), 10);
    EXPECT_EQ(piece->getPosition(), piece->homePosition);
    EXPECT_EQ(saves, 0);
}

TEST_F(BoardLayerTest, DropLandsAfterFifteenHundredthsAndOnlyThenTheEnginePlacesIt) {
    enterPlay();
    Block* piece = deal(0, 9);  // 2 x 2
    deal(1, 1);
    deal(2, 2);
    Block* hint = engine->hintBlocks[0];
    lift(piece, fingerForPiece(piece, 8 * 2 + 3));
    ASSERT_TRUE(layer->isDropable);
    ASSERT_EQ(layer->targetIndex, 19);
    // For cell 19, row 2 and column 3, this is (244.5, 497) cut to (244, 497), so the hint sits on
    // whole units.
    EXPECT_EQ(hint->getPosition(), vt::Vec2(std::trunc(21 + 3 * 74.5f), std::trunc(348 + 2 * 74.5f)));
    audio().clear();
    up(fingerForPiece(piece, 19));
    EXPECT_EQ(countEffect(kDown), 1);
    EXPECT_EQ(hint->getParent(), nullptr) << "the hint leaves at the release";
    EXPECT_TRUE(layer->isPieceLanding());

    // The landing lasts 0.15 s, which is 9 frames. The release ran one, so 7 more stop just short
    // of it and the next 2 pass it. Until then the tables and the tray slot must still show the
    // piece as unplaced.
    step(7);  // 8 frames, 0.133 s
    EXPECT_EQ(engine->boardIndexes[19], 0);
    EXPECT_EQ(engine->trayBlocks[0], piece);
    EXPECT_EQ(saves, 0) << "dropBlock (which saves first) has not run";
    step(2);
    EXPECT_EQ(engine->boardIndexes[19], 1);
    EXPECT_EQ(engine->boardIndexes[28], 1);
    EXPECT_EQ(engine->trayBlocks[0], nullptr);
    EXPECT_EQ(engine->hintBlocks[0], nullptr);
    EXPECT_EQ(layer->dragBlock, nullptr);
    EXPECT_GE(saves, 1);
    step(30);
}

TEST_F(BoardLayerTest, TouchesAreRefusedWhileAPieceFliesHomeOrLands) {
    enterPlay();
    Block* first = deal(0, 0);
    Block* second = deal(2, 0);
    deal(1, 1);
    putCell(BoardGrid::indexOf(7, 7));
    // Home flight: released over the occupied corner.
    lift(first, fingerForPiece(first, 63));
    up(fingerForPiece(first, 63));
    ASSERT_TRUE(layer->isPieceFlyingHome());
    down(second->getPosition(), 1);
    EXPECT_EQ(layer->dragBlock, first);
    EXPECT_FALSE(layer->touchActive);
    EXPECT_FLOAT_EQ(second->getScale(), 0.42f);
    up(second->getPosition(), 1);
    // From cell 63 back to slot 0 is about 850 units, some 21 frames of flight, so 60 leave ample
    // room.
    step(60);
    ASSERT_EQ(layer->dragBlock, nullptr);

    // Landing.
    lift(first, fingerForPiece(first, 0));
    up(fingerForPiece(first, 0));
    ASSERT_TRUE(layer->isPieceLanding());
    down(second->getPosition(), 1);
    EXPECT_EQ(layer->dragBlock, first);
    EXPECT_FALSE(layer->touchActive);
    up(second->getPosition(), 1);
    step(20);
    EXPECT_EQ(engine->boardIndexes[0], 1);
    // Free again: the second piece can be lifted.
    down(second->getPosition());
    EXPECT_EQ(layer->dragBlock, second);
    up(second->getPosition());
}

TEST_F(BoardLayerTest, MovesAimWithSeventyFiveHalvesAndPreviewTheClear) {
    enterPlay();
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    // Fills row 0 except cell 0, so the single-cell piece aimed there completes the row and its
    // cells turn Active as a preview.
    for (int c = 1; c < 8; ++c) putCell(c, 4);
    const vt::Vec2 finger = fingerForPiece(piece, 0);
    lift(piece, finger);
    EXPECT_EQ(layer->targetIndex, 0);
    EXPECT_EQ(engine->previewIndex, 0);
    for (int c = 1; c < 8; ++c) EXPECT_EQ(engine->boardUnits[c]->getState(), BlockUnit::Active);
    // Moves aim with 75 / 2: 37.25 units further left the aim lies exactly on the board's left
    // edge (still cell 0); 38.5 units further left it is off the board.
    move({finger.x - 37.25f, finger.y});
    EXPECT_EQ(layer->targetIndex, 0);
    move({finger.x - 37.5f - 1.0f, finger.y});
    EXPECT_EQ(layer->targetIndex, -1);
    EXPECT_FALSE(layer->isDropable);
    EXPECT_FALSE(engine->hintBlocks[0]->isVisible());
    EXPECT_EQ(engine->previewIndex, -1);
    for (int c = 1; c < 8; ++c) EXPECT_EQ(engine->boardUnits[c]->getState(), BlockUnit::Normal);
    up({finger.x - 38.5f, finger.y});
    step(30);
}

// A device frame and the board corner expected in it. In the four frames tested x stays 21 and
// only y changes, from 348 at 640 x 1136 to 478 at 1125 x 2436.
struct HintCase {
    vt::Size frame;
    vt::Vec2 hint;
};

class HintPosition : public BoardLayerTest, public testing::WithParamInterface<HintCase> {
protected:
    // googletest sets the parameter before it builds the fixture, so GetParam already works here.
    HintPosition() : BoardLayerTest(GetParam().frame) {}
};

TEST_P(HintPosition, HintOfAPieceAimedAtTheFirstCellSitsOnTheBoardCorner) {
    enterPlay();
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    lift(piece, fingerForPiece(piece, 0));
    ASSERT_TRUE(layer->isDropable);
    EXPECT_EQ(layer->targetIndex, 0);
    EXPECT_TRUE(engine->hintBlocks[0]->isVisible());
    EXPECT_EQ(engine->hintBlocks[0]->getPosition(), GetParam().hint);
    EXPECT_EQ(layer->hintPosition(0), GetParam().hint);
    up(fingerForPiece(piece, 0));
    step(12);
    EXPECT_EQ(engine->boardIndexes[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, HintPosition,
                         testing::Values(HintCase{{1125, 2436}, {21, 478}}, HintCase{{1080, 2160}, {21, 418}},
                                         HintCase{{640, 1136}, {21, 348}}, HintCase{{750, 1334}, {21, 348}}));

TEST_F(BoardLayerTest, ATouchThatPicksUpNothingKeepsTheIdleShineOffUntilADragEnds) {
    enterPlay();
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    BlockUnit* cell = putCell(40);
    engine->idleWipeOn = true;
    engine->idleWipeTime = 3;
    // This point lies above the board, whose top is at 348 + 8 * 74.5 = 944, so there is nothing
    // to pick up.
    down({320, 1050});
    EXPECT_TRUE(layer->touchActive);
    EXPECT_EQ(layer->dragBlock, nullptr);
    EXPECT_FALSE(engine->idleWipeOn);
    up({320, 1050});
    EXPECT_FALSE(layer->touchActive);
    // Six seconds at 60 frames a second. The release of a touch that dragged nothing must not
    // restart the shine, so its clock stands still at 3.
    step(6 * 60);
    EXPECT_FALSE(engine->idleWipeOn);
    EXPECT_FLOAT_EQ(engine->idleWipeTime, 3);
    EXPECT_NE(cell->getState(), BlockUnit::Wipe);

    lift(piece, {320, 1000});
    up({320, 1000});
    EXPECT_TRUE(engine->idleWipeOn);
    EXPECT_LT(engine->idleWipeTime, 0.1f);
    step(30);
}

TEST_F(BoardLayerTest, PowerBufferLiftsABoardCellAndMovesItToAnEmptyOne) {
    enterPlay();
    engine->bufferOn = true;
    deal(0, 1);
    deal(1, 1);
    deal(2, 2);
    BlockUnit* cell = putCell(10, 6);
    putCell(30, 2);
    const vt::Vec2 origin = cell->getPosition();

    down(origin);
    ASSERT_EQ(layer->dragUnit, cell);
    EXPECT_EQ(cell->pickIndex, 10);
    EXPECT_EQ(cell->pickPosition, origin);
    // A cell's centre hangs 130 above the finger, without the half height that a tray piece adds.
    EXPECT_EQ(cell->getPosition(), origin + vt::Vec2(0, 130));
    EXPECT_EQ(cell->getLocalZOrder(), 40);
    // The lifted cell leaves both tables, so its old place counts as empty during the drag.
    // pickIndex and pickPosition keep what is needed to put it back.
    EXPECT_EQ(engine->boardUnits[10], nullptr);
    EXPECT_EQ(engine->boardIndexes[10], 0);
    EXPECT_EQ(countEffect(kUp), 1);

    move(fingerForCell(21));
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 100);
    EXPECT_EQ(engine->shadowUnit->getPosition(), engine->cellCentre(2, 5));
    move(fingerForCell(30));  // occupied: the shadow goes
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 0);
    move(fingerForCell(21));
    up(fingerForCell(21));
    EXPECT_EQ(layer->dragUnit, nullptr);
    EXPECT_EQ(engine->boardUnits[21], cell);
    EXPECT_EQ(engine->boardIndexes[10], 0);
    EXPECT_EQ(BoardGrid::indexOf(cell->row, cell->col), 21);
    EXPECT_EQ(cell->getLocalZOrder(), 10);

    // Released over an occupied cell, it goes back where it was lifted from.
    down(cell->getPosition());
    move(fingerForCell(30));
    up(fingerForCell(30));
    // Cell 30 is taken, so the cell returns to 21, where this second lift began, and not to 10.
    EXPECT_EQ(engine->boardUnits[21], cell);
    EXPECT_EQ(cell->getPosition(), engine->cellCentre(2, 5));
    EXPECT_GE(countEffect(kBack), 1);
}

TEST_F(BoardLayerTest, PowerBufferTouchOnAnEmptyCellFallsThroughToTheTray) {
    enterPlay();
    engine->bufferOn = true;
    Block* piece = deal(1, 0);
    deal(0, 1);
    deal(2, 2);
    engine->idleWipeOn = true;
    // An empty cell gives the buffer nothing to lift, so the touch is tried on the tray too. It
    // hits no piece there, yet it still counts as a touch and stops the shine.
    down(engine->cellCentre(3, 3));
    EXPECT_EQ(layer->dragUnit, nullptr);
    EXPECT_EQ(layer->dragBlock, nullptr);
    EXPECT_FALSE(engine->idleWipeOn);
    up(engine->cellCentre(3, 3));
    // Tray pieces can still be dragged while the buffer runs.
    down(piece->getPosition());
    EXPECT_EQ(layer->dragBlock, piece);
    up(piece->getPosition());
    step(30);
}

TEST_F(BoardLayerTest, ACancelledTouchSendsThePieceHomeAndFreesTheBoard) {
    enterPlay();
    Block* piece = deal(1, 0);
    deal(0, 1);
    deal(2, 2);
    lift(piece, fingerForPiece(piece, 20));
    ASSERT_TRUE(layer->isDropable);
    audio().clear();
    // Sent straight to the runtime without a frame, so the checks below see what the cancel itself
    // does. The target was valid, but a cancel must not place the piece.
    runtime->touchCancel(0, fingerForPiece(piece, 20));
    EXPECT_FALSE(layer->touchActive);
    EXPECT_TRUE(layer->isPieceFlyingHome());
    EXPECT_FALSE(engine->hintBlocks[1]->isVisible());
    EXPECT_EQ(countEffect(kBack), 1);
    step(40);
    EXPECT_EQ(layer->dragBlock, nullptr);
    EXPECT_EQ(engine->boardIndexes[20], 0);
    // The board takes the next touch.
    down(piece->getPosition());
    EXPECT_EQ(layer->dragBlock, piece);
    up(piece->getPosition());
    step(20);
}

TEST_F(BoardLayerTest, ACancelledCellDragPutsTheCellBack) {
    enterPlay();
    engine->bufferOn = true;
    deal(0, 1);
    deal(1, 1);
    deal(2, 2);
    BlockUnit* cell = putCell(12);
    down(cell->getPosition());
    move(fingerForCell(40));
    // Cell 40 is free, so a release here would move the cell; a cancel must return it to 12
    // instead.
    runtime->touchCancel(0, fingerForCell(40));
    step();
    EXPECT_EQ(layer->dragUnit, nullptr);
    EXPECT_FALSE(layer->touchActive);
    EXPECT_EQ(engine->boardUnits[12], cell);
    EXPECT_EQ(engine->boardIndexes[40], 0);
    EXPECT_EQ(cell->getPosition(), engine->cellCentre(1, 4));
    down(cell->getPosition());
    EXPECT_EQ(layer->dragUnit, cell);
    up(cell->getPosition());
}

TEST_F(BoardLayerTest, InterruptSendsADraggedPieceHomeAndTheOldFingerNoLongerSteersIt) {
    enterPlay();
    Block* piece = deal(2, 0);
    deal(0, 1);
    deal(1, 1);
    const vt::Vec2 finger = fingerForPiece(piece, 27);
    lift(piece, finger);
    ASSERT_TRUE(layer->isDropable);
    audio().clear();
    // The layer has to end the drag at once and drop its own hint pointer, while the engine keeps
    // the hidden hint in slot 2.
    engine->gameInterrupt();
    EXPECT_FALSE(layer->touchActive);
    EXPECT_TRUE(layer->isPieceFlyingHome());
    EXPECT_EQ(layer->hintBlock, nullptr);
    EXPECT_FALSE(engine->hintBlocks[2]->isVisible());
    EXPECT_FALSE(layer->isDropable);
    EXPECT_EQ(countEffect(kBack), 1);
    // The finger is still down: its moves and its release change nothing.
    move(finger + vt::Vec2(5, 5));
    up(finger + vt::Vec2(5, 5));
    step(40);
    EXPECT_EQ(engine->boardIndexes[27], 0);
    EXPECT_EQ(piece->getPosition(), piece->homePosition);
    // A second interrupt with nothing in the air does nothing.
    engine->gameInterrupt();
    EXPECT_EQ(countEffect(kBack), 1);
}

TEST_F(BoardLayerTest, InterruptLetsALandingPieceLand) {
    enterPlay();
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    lift(piece, fingerForPiece(piece, 5));
    up(fingerForPiece(piece, 5));
    ASSERT_TRUE(layer->isPieceLanding());
    // The release has already decided this drop, so the interrupt lets it finish: the 12 frames
    // below exceed the 9 that a landing takes.
    engine->gameInterrupt();
    step(12);
    EXPECT_EQ(engine->boardIndexes[5], 1);
    EXPECT_EQ(layer->dragBlock, nullptr);
}

TEST_F(BoardLayerTest, AGameClearedUnderADragDoesNotLockTheBoard) {
    enterPlay();
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    const vt::Vec2 finger = fingerForPiece(piece, 3);
    lift(piece, finger);
    // A restart from the pause menu (a second finger) clears the tray under the first one.
    engine->cleanGameDataAndUI();
    // The tray has been cleared, so the test must not use piece from here on. The old finger now
    // aims at cell 4, and the layer has to let go of the drag instead of following a piece that is
    // gone.
    move(finger + vt::Vec2(74.5f, 0));
    EXPECT_EQ(layer->dragBlock, nullptr);
    up(finger + vt::Vec2(74.5f, 0));
    EXPECT_EQ(engine->boardIndexes[4], 0);
    deal(1, 0);
    down(engine->trayBlocks[1]->getPosition());
    EXPECT_EQ(layer->dragBlock, engine->trayBlocks[1]);
    up(engine->trayBlocks[1]->getPosition());
}

TEST_F(BoardLayerTest, MutedDragsPlayNothing) {
    enterPlay();
    engine->mute = true;
    Block* piece = deal(0, 0);
    deal(1, 1);
    deal(2, 2);
    lift(piece, {320, 1000});
    up({320, 1000});
    // From above the board the way home is about 1000 units, 0.4 s or 24 frames; lifting the piece
    // again any sooner would be refused.
    step(30);
    lift(piece, fingerForPiece(piece, 9));
    up(fingerForPiece(piece, 9));
    step(12);
    EXPECT_EQ(engine->boardIndexes[9], 1);
    EXPECT_TRUE(effects().empty());
}

TEST_F(BoardLayerTest, SetUpMakesTheMeterAndTheShadowCell) {
    EXPECT_EQ(layer->targetIndex, -1);
    EXPECT_FALSE(layer->isDropable);
    ASSERT_NE(layer->loadingBar, nullptr);
    EXPECT_EQ(layer->loadingBar->getPosition(), vt::Vec2(320, 348 + 8 * 74.5f + 35));
    EXPECT_EQ(layer->loadingBar->getLocalZOrder(), 2);
    EXPECT_EQ(layer->loadingBarBg->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(layer->loadingBar->getPercentage(), 0);
    ASSERT_NE(engine->shadowUnit, nullptr);
    EXPECT_EQ(engine->shadowUnit->getParent(), layer);
    EXPECT_EQ(engine->shadowUnit->getLocalZOrder(), 10);
    // The shadow cell exists from the start but is transparent; a buffer drag shows it by raising
    // the opacity to 100.
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 0);
    EXPECT_EQ(engine->shadowUnit->colour, 5);
}

}  // namespace
}  // namespace enginetest
