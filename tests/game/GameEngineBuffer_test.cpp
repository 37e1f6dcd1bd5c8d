// The power buffer: filling the meter, the 20-second countdown, wobble, single-cell moves.
#include "GameEngineTestSupport.h"
#include "resource/SpriteFrameCache.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace enginetest {
namespace {

class BufferTest : public EngineTest {
protected:
    // Later matches replace earlier ones, so the newest request for the file is returned, or null
    // if there is none. The pointer leads into the engine's own list, so read it before the list
    // is cleared.
    const vt::RecordingAudioEngine::Request* lastEffect(const std::string& file) {
        const vt::RecordingAudioEngine::Request* found = nullptr;
        for (const auto& r : audio().requests()) {
            if (r.kind == vt::RecordingAudioEngine::Request::Kind::PLAY_EFFECT && r.file == file)
                found = &r;
        }
        return found;
    }
    // What the board layer does when it lifts a board cell during the buffer.
    BlockUnit* lift(int index) {
        BlockUnit* cell = engine->boardUnits[index];
        // dropBlockUnit needs the pick index to bring a refused cell home.
        cell->pickIndex = index;
        cell->pickPosition = cell->getPosition();
        // The place has to be empty in both index tables and in boardUnits, or the lifted cell
        // would count as still lying there. From here on the engine can reach it through
        // layer->dragUnit.
        engine->boardIndexes[index] = engine->previewIndexes[index] = 0;
        engine->boardUnits[index] = nullptr;
        layer->dragUnit = cell;
        return cell;
    }
};

TEST_F(BufferTest, StartsAtOneHundredAndDropsTheSurplus) {
    enterPlay();
    putCell(0);
    putCell(9);
    engine->addPower(95);
    EXPECT_FALSE(engine->bufferOn);
    EXPECT_FLOAT_EQ(layer->loadingBar->getPercentage(), 95);
    audio().clear();
    // 95 + 10 would be 105; the meter stops at 100 and the extra 5 are not kept for later.
    engine->addPower(10);
    EXPECT_TRUE(engine->bufferOn);
    EXPECT_EQ(engine->power, 100);
    EXPECT_FLOAT_EQ(layer->loadingBar->getPercentage(), 100);
    const auto* start = lastEffect("res/sounds/buffer_start.mp3");
    const auto* middle = lastEffect("res/sounds/buffer_middle.mp3");
    ASSERT_TRUE(start && middle);
    EXPECT_FALSE(start->loop);
    EXPECT_TRUE(middle->loop);
    EXPECT_EQ(start->pan, 0.0f);
    EXPECT_EQ(middle->pan, 0.0f);
    // Cells already on the board wobble at scale 0.93, with one running action each.
    for (int i : {0, 9}) {
        EXPECT_FLOAT_EQ(engine->boardUnits[i]->getScale(), 0.93f);
        EXPECT_EQ(engine->boardUnits[i]->getNumberOfRunningActions(), 1u);
    }
    // While it runs, clears add nothing.
    engine->addPower(30);
    EXPECT_EQ(engine->power, 100);
}

TEST_F(BufferTest, EndsAfterTwentySecondsOfPlayFrames) {
    enterPlay();
    // This piece stays in the tray, so the later drop from slot 1 does not empty it.
    trayPiece(0, 0);
    putCell(12);
    engine->addPower(100);
    frame();
    // One frame leaves about 19.98 of 20 seconds, or 99.9 percent, which reads as 99.
    EXPECT_EQ(engine->power, 99);
    // A cell dropped now wobbles at 0.95.
    Block* piece = trayPiece(1, 0);
    ASSERT_TRUE(drop(40, piece));
    EXPECT_FLOAT_EQ(engine->boardUnits[40]->getScale(), 0.95f);
    EXPECT_EQ(engine->boardUnits[40]->getNumberOfRunningActions(), 1u);
    BlockUnit* dragged = lift(12);

    audio().clear();
    // One frame has already run above. The limit of 1300 stops the loop if the buffer never ends.
    int framesRun = 1;
    while (engine->bufferOn && framesRun < 1300) {
        frame();
        ++framesRun;
    }
    // 20 seconds at 60 frames a second are 1200 frames; the tolerance of 1 allows for rounding in
    // the summed frame times.
    EXPECT_NEAR(framesRun, 1200, 1);
    EXPECT_EQ(engine->power, 0);
    EXPECT_EQ(engine->bufferTime, 20);
    EXPECT_FLOAT_EQ(layer->loadingBar->getPercentage(), 0);
    ASSERT_FALSE(audio().requests().empty());
    // Stopping all effects has to come first, or it would cut off the end sound too.
    EXPECT_EQ(audio().requests()[0].kind, vt::RecordingAudioEngine::Request::Kind::STOP_ALL_EFFECTS);
    EXPECT_EQ(countEffect("res/sounds/buffer_end.mp3"), 1);
    // The lifted cell is not in boardUnits, so the end of the buffer has to find it through
    // layer->dragUnit and calm it as well.
    for (BlockUnit* cell : {engine->boardUnits[40], dragged}) {
        EXPECT_FLOAT_EQ(cell->getScale(), 1.0f);
        EXPECT_EQ(cell->getRotation(), 0);
        EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
    }
    // After the end the meter starts from 0 again.
    engine->addPower(15);
    EXPECT_EQ(engine->power, 15);
    layer->dragUnit = nullptr;
    // Index -1 is no place on the board, so the lifted cell goes back to where it was picked up.
    engine->dropBlockUnit(-1, dragged);
}

TEST_F(BufferTest, CountsDownFromPlayToOverOnly) {
    // The flag tells whether time runs in that state. The guide states hold the buffer at full
    // power, while NewBlock and Over let it run out.
    const std::pair<int, bool> cases[] = {
        {GameEngine::Guide1, false},  {GameEngine::Guide3_2, false}, {GameEngine::Guide3Elimination, false},
        {GameEngine::NewBlock, true}, {GameEngine::Over, true},
    };
    for (auto [state, counts] : cases) {
        SCOPED_TRACE(state);
        engine->state = state;
        // The buffer is cleared by hand for each state, because addPower does nothing while one is
        // still running.
        engine->bufferOn = false;
        engine->power = 0;
        engine->bufferTime = 20;
        engine->addPower(100);
        // 1300 frames are about 21.7 s, enough to end any countdown that moves.
        for (int i = 0; i < 1300; ++i) engine->updateBuffer(FRAME);
        EXPECT_EQ(engine->bufferOn, !counts);
        EXPECT_EQ(engine->power, counts ? 0 : 100);
    }
    // No layer, no countdown.
    engine->state = GameEngine::Play;
    engine->setLayer(nullptr);
    engine->bufferOn = true;
    // A single step of 30 s would end a running buffer at once, so its staying on shows that
    // nothing was counted.
    engine->updateBuffer(30);
    EXPECT_TRUE(engine->bufferOn);
    engine->bufferOn = false;
}

TEST_F(BufferTest, MutedBufferIsSilentButStillWobbles) {
    engine->mute = true;
    enterPlay();
    trayPiece(0, 0);
    putCell(3);
    audio().clear();
    engine->addPower(100);
    EXPECT_EQ(engine->boardUnits[3]->getNumberOfRunningActions(), 1u);
    // One frame more than the 1200 of 20 seconds allows for rounding in the summed times.
    frames(1201);
    EXPECT_FALSE(engine->bufferOn);
    EXPECT_TRUE(audio().requests().empty());
    EXPECT_EQ(engine->boardUnits[3]->getNumberOfRunningActions(), 0u);
}

TEST_F(BufferTest, MutingStopsEveryEffectAndUnmutingDuringTheBufferResumesItsLoop) {
    enterPlay();
    trayPiece(0, 0);
    putCell(3);
    engine->addPower(100);
    audio().clear();
    // One request silences the start sound and the loop together.
    engine->setMute(true);
    ASSERT_EQ(audio().requests().size(), 1u);
    EXPECT_EQ(audio().requests()[0].kind, vt::RecordingAudioEngine::Request::Kind::STOP_ALL_EFFECTS);
    frames(60);
    EXPECT_TRUE(effects().empty()) << "nothing plays while muted";
    engine->setMute(false);
    // Only the loop comes back; the start sound belongs to the moment the buffer began and is not
    // repeated.
    ASSERT_EQ(effects(), std::vector<std::string>{"res/sounds/buffer_middle.mp3"});
    const auto* loop = lastEffect("res/sounds/buffer_middle.mp3");
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(loop->pan, 0.0f);
    // Asking for what already holds does nothing.
    audio().clear();
    engine->setMute(false);
    EXPECT_TRUE(audio().requests().empty());
    // With the buffer over, sound on brings back no loop.
    frames(1200);
    ASSERT_FALSE(engine->bufferOn);
    engine->setMute(true);
    // Clearing between the two calls drops the stop request from muting, so the list shows only
    // what unmuting asks for.
    audio().clear();
    engine->setMute(false);
    EXPECT_TRUE(audio().requests().empty());
}

// A cell picked up while the board shakes is drawn where it is put, not where the shake began.
TEST_F(BufferTest, CellsMovedDuringAShakeEndOnTheCellsTheyWereMovedTo) {
    enterPlay();
    trayPiece(0, 0);
    putCell(10);
    putCell(20, 5);
    BlockUnit* resting = putCell(45, 6);
    engine->addPower(100);
    engine->makeShakingEffect(4);
    // Five frames put the shake in full swing, so the cells lifted next are away from their
    // centres.
    frames(5);
    BlockUnit* moved = lift(10);
    moved->setPosition(300, 900);  // the finger carries it
    frames(3);
    EXPECT_EQ(moved->getPosition(), vt::Vec2(300, 900)) << "the shake lets go of a lifted cell";
    // Index 30 is row 3, column 6, the centre checked at the end.
    engine->dropBlockUnit(30, moved);
    BlockUnit* refused = lift(20);
    refused->setPosition(310, 910);
    frames(2);
    // The cell was lifted in mid-shake, so its pickPosition may be off centre. Returning it has to
    // use the centre of index 20, row 2, column 4, instead.
    engine->dropBlockUnit(-1, refused);
    layer->dragUnit = nullptr;
    EXPECT_EQ(refused->getPosition(), engine->cellCentre(2, 4)) << "back on its own cell's centre";
    frames(60);  // the shake (0.6 s) is over
    EXPECT_EQ(moved->getPosition(), engine->cellCentre(3, 6));
    EXPECT_EQ(refused->getPosition(), engine->cellCentre(2, 4));
    EXPECT_EQ(resting->getPosition(), engine->cellCentre(5, 5)) << "a cell left alone is put back";
    EXPECT_TRUE(tablesAgree());
}

// An abandoned single-cell move leaves the board in its own colours, on screen and on disk.
TEST_F(BufferTest, AnAbandonedMoveLeavesNoPreviewColours) {
    enterPlay();
    trayPiece(0, 0);
    std::vector<int> row = rowIndexes(1);
    // Row 1 holds indexes 8 to 15, so removing its fifth leaves the gap at 12.
    row.erase(row.begin() + 4);
    fill(row, 2);
    putCell(50, 6);
    engine->addPower(100);
    vt::SpriteFrame* ownFrame = vt::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_2.png");
    ASSERT_NE(ownFrame, nullptr);
    // Both the colour value and the picture are compared, since a preview that restored only one
    // of them would still show or save a wrong colour. The result names the first cell that
    // differs.
    auto ownColours = [&] {
        for (int i : row) {
            BlockUnit* cell = engine->boardUnits[i];
            if (cell->colour != 2 || cell->mainSprite->getSpriteFrame() != ownFrame)
                return ::testing::AssertionFailure() << "index " << i << " shows colour " << cell->colour;
        }
        return ::testing::AssertionSuccess();
    };
    struct Case {
        const char* how;
        int target;  // where the finger lets go; -1 off the board or a cancelled touch
    } cases[] = {{"over an occupied cell", 8}, {"off the board", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BlockUnit* cell = lift(50);
        // Holding the cell over the gap starts the preview, which the next line confirms; without
        // it the checks below would prove nothing.
        ASSERT_TRUE(engine->canDropBlockUnit(12, cell));
        ASSERT_EQ(engine->boardUnits[8]->colour, 6) << "the row previews the lifted colour";
        if (c.target >= 0) {
            EXPECT_FALSE(engine->canDropBlockUnit(c.target, cell));
            EXPECT_TRUE(ownColours()) << "hovering over an occupied cell ends the preview";
            // The hover over the occupied cell ended the preview, so it is started again to let
            // the drop itself meet a row in preview colours.
            ASSERT_TRUE(engine->canDropBlockUnit(12, cell));
        }
        engine->dropBlockUnit(c.target, cell);
        layer->dragUnit = nullptr;
        EXPECT_TRUE(ownColours());
        ASSERT_TRUE(engine->saveGameConfig());
        const std::string saved = engine->serializeGameConfig();
        // The moved cell has colour 6 itself but lies in row 6, so only a row 1 cell saved in its
        // preview colour can match. The search needs colour written directly before row in the
        // saved text.
        EXPECT_EQ(saved.find(R"("color":6,"row":1)"), std::string::npos) << saved;
        EXPECT_TRUE(tablesAgree());
    }
}

TEST_F(BufferTest, SingleCellMoveWithPreviewAndReturn) {
    enterPlay();
    trayPiece(0, 0);
    ASSERT_NE(engine->shadowUnit, nullptr);
    std::vector<int> row = rowIndexes(1);
    row.erase(row.begin() + 4);
    fill(row, 2);
    putCell(50, 6);
    engine->addPower(100);
    BlockUnit* cell = lift(50);

    // Over an occupied cell: no shadow.
    EXPECT_FALSE(engine->canDropBlockUnit(8, cell));
    // The shadow is one lasting unit that is hidden by opacity 0 and shown at 100, not made anew
    // for each hover.
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 0);
    // Over the gap of row 1: the row previews the dragged colour, the shadow shows it.
    EXPECT_TRUE(engine->canDropBlockUnit(12, cell));
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 100);
    EXPECT_EQ(engine->shadowUnit->colour, 6);
    EXPECT_EQ(engine->shadowUnit->getPosition(),
              vt::Vec2(engine->boardRects[12].getMidX(), engine->boardRects[12].getMidY()));
    for (int i : row) EXPECT_EQ(engine->boardUnits[i]->colour, 6) << i;
    // Somewhere else: the row shows its own colours again.
    EXPECT_TRUE(engine->canDropBlockUnit(30, cell));
    for (int i : row) EXPECT_EQ(engine->boardUnits[i]->colour, 2) << i;

    // Released over an occupied cell: back where it came from.
    audio().clear();
    // The cell is given the row and column of index 8, the refused target. The drop has to set
    // them back to 6 and 2, since 6 × 8 + 2 = 50.
    cell->row = 1;
    cell->col = 0;
    // A refused move that returns the cell also gives true, so the result does not tell whether
    // the cell was placed.
    EXPECT_TRUE(engine->dropBlockUnit(8, cell));
    EXPECT_EQ(engine->boardUnits[50], cell);
    EXPECT_EQ(BoardGrid::indexOf(cell->row, cell->col), 50);
    EXPECT_EQ(cell->getPosition(), cell->pickPosition);
    EXPECT_EQ(countEffect("res/sounds/block_back.mp3"), 1);
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 0);
    EXPECT_TRUE(tablesAgree());

    // Dropped into the gap: the row clears by itself, cell by cell, and scores 10.
    lift(50);
    audio().clear();
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    EXPECT_TRUE(engine->dropBlockUnit(12, cell));
    layer->dragUnit = nullptr;
    // Index 12 is row 1, column 4.
    EXPECT_EQ(engine->lastUnitRow, 1);
    EXPECT_EQ(engine->lastUnitColumn, 4);
    EXPECT_EQ(engine->getGameState(), GameEngine::Elimination);
    EXPECT_EQ(countEffect("res/sounds/block_down.mp3"), 1);
    EXPECT_EQ(countEffect("res/sounds/remove1.mp3"), 1);
    // All 10 points come from the cleared row; moving a single cell adds none of its own. The
    // meter stays at 100 because the buffer is still on.
    EXPECT_EQ(engine->_score, 10);
    EXPECT_EQ(engine->power, 100);
    EXPECT_GE(saves, 1);
    // Play resumes after one frame while cells of the row may still be vanishing, so the board is
    // checked only 20 frames later.
    frame();
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    frames(20);
    for (int i : rowIndexes(1)) EXPECT_EQ(engine->boardUnits[i], nullptr) << i;
    EXPECT_TRUE(tablesAgree());
}

TEST_F(BufferTest, CellsMovedWhileTheirLineClearsLeaveNoPhantoms) {
    enterPlay();
    // A second piece keeps the tray from running empty when the first one completes the row.
    trayPiece(1, 0);
    std::vector<int> row = rowIndexes(0);
    row.erase(row.begin() + 3);
    fill(row);
    putCell(40);
    engine->addPower(100);
    ASSERT_TRUE(drop(3, trayPiece(0, 0)));
    ASSERT_EQ(engine->getGameState(), GameEngine::Elimination);
    // A cracking cell leaves its row for another place, and a resting cell takes its gap.
    BlockUnit* cracking = lift(0);
    ASSERT_TRUE(cracking->eliminationArmed);
    // The clear already under way belongs to the cell and not to its old place, so the cell must
    // vanish at 50.
    engine->dropBlockUnit(50, cracking);
    BlockUnit* resting = lift(40);
    // Index 0 gets a new cell while its row is still clearing, so the tables have to follow the
    // cells and not the indexes the clear began with.
    engine->dropBlockUnit(0, resting);
    layer->dragUnit = nullptr;
    EXPECT_TRUE(tablesAgree());
    for (int i = 0; i < 60 && engine->getGameState() != GameEngine::Play; ++i) frame();
    frames(30);
    EXPECT_TRUE(tablesAgree());
    // Both the cell table and the index table must be empty here; a filled index without a cell
    // would block the place for later pieces.
    EXPECT_EQ(engine->boardUnits[50], nullptr);
    EXPECT_EQ(engine->boardIndexes[50], 0);
}

}  // namespace
}  // namespace enginetest
