// The cell node: pictures, the six-state machine, the clear wave, the shine, the grey-out and
// the single-cell removal, on a running scene with a board layer attached to the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Drives single cells by hand on a running scene and checks what they show, what they write to the
// engine's board tables and what they announce. Two clocks are stepped separately: `doUpdate`
// moves a cell's own timers and state, while `runActions` moves the actions (shine, scale, tint,
// fade) through the director. Clearing events and log lines are collected in vectors that the
// tests read afterwards. The engine is one shared instance, so `TearDown` must put back what
// `SetUp` and `boardCell` stored in it.
class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::Log::setQuiet(true);
        vt::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        // A fixed seed makes the draws from `vt::Random` repeat, so a failure shows again on the
        // next run.
        vt::Random::seed(11);
        director = vt::Director::getInstance();
        scene = vt::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0);  // the scene starts running
        engine = GameEngine::getInstance();
        layer = PlayCoreLayer::create();
        scene->addChild(layer);
        engine->layer = layer;
        director->getEventDispatcher()->addCustomEventListener(
            "event_play_elimination", [this](vt::EventCustom* event) {
                // The event carries a bare C string; `emplace_back` builds a `std::string` from
                // it, so the text outlives the event.
                eliminations.emplace_back(static_cast<const char*>(event->getUserData()));
            });
    }

    void TearDown() override {
        // The tables hold raw pointers to cells of this test's scene. They are emptied before the
        // director is reset, or the next test would find cells that are gone.
        for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
            engine->boardUnits[i] = nullptr;
            engine->boardIndexes[i] = 0;
            engine->previewIndexes[i] = 0;
        }
        engine->layer = nullptr;
        engine->shadowUnit = nullptr;
        director->reset();
        // The sink's lambda captured this fixture, which gtest destroys after each test; a line
        // logged later would write into a dead vector.
        vt::Log::setSink(nullptr);
    }

    // A cell on the layer, as the engine lays board cells.
    BlockUnit* boardCell(int row, int col, int colour = 2) {
        // Fills all three tables as for an occupied square, so a removal has something to clear. A
        // second call for the same square replaces the entry but leaves the earlier cell on the
        // layer.
        BlockUnit* cell = BlockUnit::create();
        cell->initUnit(colour);
        cell->setBoardPosition(row, col);
        cell->setAnchorPoint({0.5f, 0.5f});
        cell->setPosition(engine->cellCentre(row, col));
        layer->addChild(cell, 10);
        int index = BoardGrid::indexOf(row, col);
        engine->boardUnits[index] = cell;
        engine->boardIndexes[index] = 1;
        engine->previewIndexes[index] = 1;
        return cell;
    }

    // Steps the actions (and the frame's pool) by `dt`.
    void runActions(float seconds, float dt = 1 / 60.0f) {
        // Runs whole steps until their sum reaches `seconds`, so it rounds up: 0.02 s at 60 Hz
        // gives two frames, 0.033 s. It does not stand in for `doUpdate`; tests that need a cell's
        // timers to move call that themselves.
        for (float t = 0; t < seconds; t += dt) director->mainLoop(dt);
    }

    static vt::SpriteFrame* frame(const std::string& name) {
        return vt::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // Gives the frame object itself, so comparisons with `frame` are by pointer. Two nulls also
    // compare equal, which is why some tests first assert that the expected frame exists.
    static vt::SpriteFrame* shown(const BlockUnit* cell) { return cell->mainSprite->getSpriteFrame(); }

    vt::Director* director = nullptr;
    vt::Scene* scene = nullptr;
    GameEngine* engine = nullptr;
    PlayCoreLayer* layer = nullptr;
    std::vector<std::string> eliminations;
    std::vector<std::string> logLines;
};

// The colour is written straight to the field, past `changeColor`, so the picture would turn to
// block_6 only if an enter operation ran. Asking for Normal while already in Normal must leave
// block_4 in place.
TEST_F(CellTest, NewCellStartsNormalWithoutItsEnterOperation) {
    BlockUnit* cell = BlockUnit::create();
    cell->initUnit(4);
    EXPECT_EQ(cell->getState(), BlockUnit::Normal);
    cell->colour = 6;  // Normal's enter would show it
    cell->changeToState(BlockUnit::Normal);
    EXPECT_EQ(shown(cell), frame("block_4.png"));
}

TEST_F(CellTest, InitUnitMakesThreeSpritesInDrawingOrder) {
    BlockUnit* cell = BlockUnit::create();
    cell->initUnit(5);
    ASSERT_EQ(cell->getChildrenCount(), 3u);
    EXPECT_EQ(cell->getChildren()[0], cell->mainSprite);
    EXPECT_EQ(cell->getChildren()[1], cell->crackSprite);
    EXPECT_EQ(cell->getChildren()[2], cell->wipeSprite);
    EXPECT_NE(frame("block_5.png"), nullptr);
    EXPECT_EQ(shown(cell), frame("block_5.png"));
    // ONE, ONE adds the shine to what lies below: 0.5 under 0.4 gives 0.9. DST_COLOR, ONE scales
    // the crack by what lies below before adding it: 0.4 * 0.5 + 0.5 = 0.7. Black leaves the
    // picture as it was in both.
    EXPECT_EQ(cell->wipeSprite->getBlendFunc(), (vt::BlendFunc{vt::blend::ONE, vt::blend::ONE}));
    EXPECT_EQ(cell->crackSprite->getBlendFunc(), (vt::BlendFunc{vt::blend::DST_COLOR, vt::blend::ONE}));
    EXPECT_FALSE(cell->wipeSprite->isVisible());
    EXPECT_FALSE(cell->crackSprite->isVisible());
    EXPECT_NE(cell->crackSprite->getTexture(), nullptr);  // one of the six crack pictures
}

// A restored game makes cells before any scene has loaded the sheet: the cell loads it, and the
// log names no frame as missing.
TEST_F(CellTest, FirstCellLoadsTheSheetWithoutReportingAMissingFrame) {
    // Earlier tests may have loaded the sheet already; dropping it brings back the state of a
    // first cell. The log is emptied next, so that only lines from here on are judged.
    vt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    logLines.clear();
    BlockUnit* cell = BlockUnit::create();
    cell->initUnit(3);
    EXPECT_EQ(cell->mainSprite->getSpriteFrame(), frame("block_3.png"));
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("no sprite frame"), std::string::npos) << line;
}

TEST_F(CellTest, ColourRules) {
    struct Case {
        int given;
        int kept;
    };
    // Valid colours run from 1 to 7, and `initUnit` turns anything else into 1, zero included. The
    // original colour takes the corrected value, not the one given.
    for (Case c : {Case{0, 1}, Case{9, 1}, Case{-2, 1}, Case{1, 1}, Case{7, 7}}) {
        BlockUnit* cell = BlockUnit::create();
        cell->initUnit(c.given);
        EXPECT_EQ(cell->colour, c.kept) << c.given;
        EXPECT_EQ(cell->originalColour, c.kept);
        EXPECT_EQ(cell->activeColour, 0);
    }
    // `changeColor` differs from `initUnit` at one value: 0 is kept and shows `frameNames[0]`.
    // Other values out of range still become 1, and the original colour stays at what `initUnit`
    // set.
    for (Case c : {Case{0, 0}, Case{-1, 1}, Case{8, 1}, Case{5, 5}}) {
        BlockUnit* cell = BlockUnit::create();
        cell->initUnit(3);
        cell->changeColor(c.given);
        EXPECT_EQ(cell->colour, c.kept) << c.given;
        EXPECT_EQ(shown(cell), frame(cell->frameNames[c.kept])) << c.given;
        EXPECT_EQ(cell->originalColour, 3);
    }
}

TEST_F(CellTest, DropableViewDimsThePictureOnly) {
    BlockUnit* cell = BlockUnit::create();
    cell->initUnit(2);
    cell->setDropableView(false);
    EXPECT_EQ(cell->mainSprite->getOpacity(), 50);
    // The node's own opacity must stay at 255: the dimming to 50 belongs to the main sprite alone,
    // not to the cell with its crack and shine sprites.
    EXPECT_EQ(cell->getOpacity(), 255);
    cell->setDropableView(true);
    EXPECT_EQ(cell->mainSprite->getOpacity(), 255);
}

TEST_F(CellTest, ActiveShowsThePreviewColourAndLeavingShowsTheCurrentColour) {
    BlockUnit* cell = boardCell(0, 0, 2);
    // The preview colour must be set before the change of state, since entering Active is what
    // puts it on show. `colour` stays apart from it, so leaving can bring back the real picture.
    cell->activeColour = 6;
    cell->changeToState(BlockUnit::Active);
    EXPECT_EQ(shown(cell), frame("block_6.png"));
    cell->changeColor(4);  // changed while Active
    cell->changeToState(BlockUnit::Normal);
    EXPECT_EQ(shown(cell), frame("block_4.png"));
}

// Tries a value on each side of the enum. A refusal keeps the state the cell had instead of
// dropping it to None.
TEST_F(CellTest, OutOfRangeStateIsRefused) {
    BlockUnit* cell = boardCell(0, 0);
    cell->changeToState(static_cast<BlockUnit::State>(9));
    EXPECT_EQ(cell->getState(), BlockUnit::Normal);
    cell->changeToState(static_cast<BlockUnit::State>(-1));
    EXPECT_EQ(cell->getState(), BlockUnit::Normal);
}

TEST_F(CellTest, LeavingAStateRunsItsExitOperation) {
    struct Case {
        BlockUnit::State from;
        BlockUnit::State to;
    } cases[] = {
        {BlockUnit::Wipe, BlockUnit::Normal},        {BlockUnit::Wipe, BlockUnit::Elimination},
        {BlockUnit::Over, BlockUnit::Normal},        {BlockUnit::Elimination, BlockUnit::Normal},
        {BlockUnit::Elimination, BlockUnit::Active}, {BlockUnit::Active, BlockUnit::Wipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        BlockUnit* cell = boardCell(5, 1, 3);
        cell->activeColour = 7;
        cell->eliminationArmed = true;
        cell->calcEliminationDelay2(true, BoardGrid::indexOf(5, 7), nullptr);  // far: nothing vanishes here
        cell->changeToState(c.from);
        // Six steps make 0.1 s. That is short of the crack mark at distance 6 (0.035 * 6 = 0.21
        // s), of the end of Over at about 1 s and of Wipe at about 4 s, so no state ends by itself
        // before the change below.
        for (int i = 0; i < 6; ++i) cell->doUpdate(1 / 60.0f);
        cell->changeToState(c.to);
        EXPECT_EQ(cell->getState(), c.to);
        EXPECT_EQ(cell->wipeTimer, 0);
        EXPECT_EQ(cell->overTimer, 0);
        // The elapsed time belongs to Elimination, so it must be back at 0 only when the cell has
        // moved to another state. The shine sprite is treated likewise below, as entering Wipe
        // shows it.
        if (c.to != BlockUnit::Elimination) {
            EXPECT_EQ(cell->eliminationElapsed, 0);
        }
        if (c.to != BlockUnit::Wipe) {
            EXPECT_FALSE(cell->wipeSprite->isVisible());
        }
        if (c.from == BlockUnit::Active) {
            EXPECT_EQ(shown(cell), frame("block_3.png"));
        }
        if (c.to == BlockUnit::Active) {
            EXPECT_EQ(shown(cell), frame("block_7.png"));
        }
        engine->boardUnits[BoardGrid::indexOf(5, 1)] = nullptr;
    }
}

TEST_F(CellTest, MissingPicturesLeaveAWorkingCell) {
    vt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    vt::FileUtils::getInstance()->setResourceRoot(VANTREL_TEST_DATA_DIR "/no-such-content");
    BlockUnit* cell = boardCell(0, 3, 4);
    // The root is put back once the cell is made, so this cell stays without pictures while the
    // ones made after it can load the sheet.
    vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
    ASSERT_NE(cell->mainSprite, nullptr);
    EXPECT_EQ(cell->mainSprite->getSpriteFrame(), nullptr);
    bool logged = false;
    for (const std::string& line : logLines) logged |= line.find("res/plist/game.plist") != std::string::npos;
    EXPECT_TRUE(logged);
    // Walks the picture-less cell through the states that use its sprites. At index 3 the cell is
    // its own landing square, distance 0, so the 0.1 s step passes the 0.07 s vanish mark and the
    // event must still go out.
    cell->changeToState(BlockUnit::Wipe);
    cell->changeToState(BlockUnit::Over);
    cell->eliminationArmed = true;
    cell->calcEliminationDelay2(true, 3, nullptr);
    cell->changeToState(BlockUnit::Elimination);
    cell->doUpdate(0.1f);
    EXPECT_EQ(eliminations.size(), 1u);
    // With the content back, the next cell finds its pictures again, the crack sheet too.
    BlockUnit* later = boardCell(1, 1, 4);
    // Asserted first because two null frames would satisfy the next comparison.
    ASSERT_NE(frame("block_4.png"), nullptr);
    EXPECT_EQ(shown(later), frame("block_4.png"));
    ASSERT_NE(later->crackSprite, nullptr);
    EXPECT_NE(later->crackSprite->getSpriteFrame(), nullptr) << "cracks stay off the sheet";
}

// --- clear wave ------------------------------------------------------------------------------

struct WaveTimes {
    // Elapsed seconds; -1 means not seen yet, so the `< 0` tests below keep only the first
    // sighting.
    float crack = -1, shrink = -1, vanish = -1;
};

// Steps armed cells of row 2 (piece placed at index 19, column 3) with a step that keeps clear
// of every mark, and notes the elapsed time at which each cell cracks, shrinks and vanishes.
TEST_F(CellTest, ClearedRowBreaksUpInAWaveFromTheDropColumn) {
    // With this step no mark falls on a frame boundary, so rounding cannot decide a result. The
    // landing cell shrinks at step 8 (0.052 s) and vanishes at step 11 (0.0715 s); the farthest,
    // at distance 4, vanishes at step 42 (0.273 s).
    const float dt = 0.0065f;
    std::vector<BlockUnit*> cells;
    for (int c = 0; c < 8; ++c) {
        BlockUnit* cell = boardCell(2, c, 5);
        cell->eliminationArmed = true;
        cell->calcEliminationDelay2(true, 19, nullptr);
        cells.push_back(cell);
    }
    for (BlockUnit* cell : cells) cell->changeToState(BlockUnit::Elimination);

    std::vector<WaveTimes> times(8);
    float elapsed = 0;
    for (int frameNo = 0; frameNo < 100; ++frameNo) {
        elapsed += dt;
        for (int c = 0; c < 8; ++c) {
            BlockUnit* cell = cells[c];
            // The cells share one event list, so its length before the update tells whether this
            // cell added the new entry.
            std::size_t before = eliminations.size();
            cell->doUpdate(dt);
            if (times[c].crack < 0 && cell->crackSprite->isVisible())
                times[c].crack = elapsed;
            if (times[c].shrink < 0 && cell->shrinkStarted == 1.0f)
                times[c].shrink = elapsed;
            if (times[c].vanish < 0 && eliminations.size() > before)
                times[c].vanish = elapsed;
        }
    }
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        int d = std::abs(c - 3);
        // Each happens on the first step past its mark.
        EXPECT_GT(times[c].crack, 0.035f * d);
        // The window is one step wide plus a little for summed rounding. At distance 2 the crack
        // mark is 0.07 s, and step 11 at 0.0715 s lies inside the window that ends at 0.0766 s.
        EXPECT_LE(times[c].crack, 0.035f * d + dt + 1e-4f);
        EXPECT_GT(times[c].shrink, 0.05f * d + 0.05f);
        EXPECT_LE(times[c].shrink, 0.05f * d + 0.05f + dt + 1e-4f);
        EXPECT_GT(times[c].vanish, 0.05f * d + 0.07f);
        EXPECT_LE(times[c].vanish, 0.05f * d + 0.07f + dt + 1e-4f);
        // The getter answers the full vanish mark, 0.07 s included, whereas the field
        // `eliminationDelay` holds only the 0.05 * d part.
        EXPECT_NEAR(cells[c]->getEliminationDelay(), 0.05f * d + 0.07f, 1e-5f);
        EXPECT_FALSE(cells[c]->isVisible());
        EXPECT_TRUE(cells[c]->eliminationDone);
        EXPECT_EQ(cells[c]->getState(), BlockUnit::None);
    }
    // The run lasts 100 steps, 0.65 s, well past the last vanish at 0.273 s, so a cell that
    // announced itself twice would show here.
    EXPECT_EQ(eliminations.size(), 8u);  // once each
}

// At 60 Hz the shrink mark of the cell where the piece landed (0.05 s) is exactly three frames:
// it shrinks in the fourth, and vanishes in the fifth (past 0.07 s).
TEST_F(CellTest, AtSixtyHertzTheLandingCellShrinksInTheFourthFrame) {
    BlockUnit* cell = boardCell(2, 3);
    cell->eliminationArmed = true;
    cell->calcEliminationDelay2(true, 19, nullptr);
    cell->changeToState(BlockUnit::Elimination);
    const float dt = 1.0f / 60.0f;
    // Three steps add up to the mark itself, which must not yet count as past it. The fourth
    // brings 0.067 s, still under 0.07 s, so shrinking and vanishing fall in different frames.
    for (int n = 0; n < 3; ++n) cell->doUpdate(dt);
    EXPECT_EQ(cell->shrinkStarted, 0.0f);
    cell->doUpdate(dt);
    EXPECT_EQ(cell->shrinkStarted, 1.0f);
    EXPECT_TRUE(eliminations.empty());
    cell->doUpdate(dt);
    EXPECT_EQ(eliminations.size(), 1u);
}

TEST_F(CellTest, ShrinkScalesTheCellDown) {
    BlockUnit* cell = boardCell(4, 4);
    cell->eliminationArmed = true;
    cell->calcEliminationDelay2(true, BoardGrid::indexOf(4, 4), nullptr);
    cell->changeToState(BlockUnit::Elimination);
    cell->doUpdate(0.06f);  // past the shrink mark, short of the vanish mark
    EXPECT_EQ(cell->shrinkStarted, 1.0f);
    EXPECT_TRUE(cell->isVisible());
    // The scaling is an action, so only the director's clock moves here. The cell's own clock
    // stays at 0.06 s and the cell cannot vanish before its scale is read.
    runActions(0.05f);
    EXPECT_NEAR(cell->getScale(), 0.1f, 1e-4f);
}

TEST_F(CellTest, CrossingLinesKeepTheEarlierTimes) {
    // Row distance 5 along the row, 1 along the column, whichever comes first.
    for (bool rowFirst : {true, false}) {
        BlockUnit* cell = boardCell(3, 6);
        const int alongRowDrop = BoardGrid::indexOf(3, 1);     // column 1: distance 5
        const int alongColumnDrop = BoardGrid::indexOf(2, 6);  // row 2: distance 1
        if (rowFirst) {
            // The first argument says which line is cleared: true measures the distance in
            // columns, false in rows. The two calls give crack delays of 0.175 s and 0.035 s, and
            // the smaller must win in either order; a plain overwrite would fail one of the two
            // passes.
            cell->calcEliminationDelay2(true, alongRowDrop, nullptr);
            cell->calcEliminationDelay2(false, alongColumnDrop, nullptr);
        } else {
            cell->calcEliminationDelay2(false, alongColumnDrop, nullptr);
            cell->calcEliminationDelay2(true, alongRowDrop, nullptr);
        }
        EXPECT_FLOAT_EQ(cell->crackDelay, 0.035f) << rowFirst;
        // The field without the 0.07 s that `getEliminationDelay` adds: 0.05 s for distance 1,
        // against 0.25 s for distance 5.
        EXPECT_FLOAT_EQ(cell->eliminationDelay, 0.05f) << rowFirst;
        EXPECT_TRUE(cell->delaySet);
        engine->boardUnits[BoardGrid::indexOf(3, 6)] = nullptr;
    }
}

TEST_F(CellTest, UnarmedCellInEliminationKeepsItsPicture) {
    BlockUnit* cell = boardCell(1, 1, 3);
    cell->changeToState(BlockUnit::Elimination);
    // Two seconds, far beyond every mark of the wave. Without `eliminationArmed` the state alone
    // clears nothing, and the cell does not leave it by itself either.
    for (int i = 0; i < 120; ++i) cell->doUpdate(1 / 60.0f);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_FALSE(cell->crackSprite->isVisible());
    EXPECT_EQ(cell->getState(), BlockUnit::Elimination);
    EXPECT_TRUE(eliminations.empty());
}

TEST_F(CellTest, EliminationTextCarriesColourAndTruncatedPosition) {
    BlockUnit* cell = BlockUnit::create();
    cell->initUnit(3);
    cell->setPosition(95.5f, 460.75f);
    layer->addChild(cell);
    cell->eliminationArmed = true;
    cell->calcEliminationDelay2(true, 0, nullptr);  // distance from column 0
    cell->changeToState(BlockUnit::Elimination);
    cell->doUpdate(0.1f);
    ASSERT_EQ(eliminations.size(), 1u);
    // The text is colour, code, x and y. The code packs x + y * 1000 + colour * 10000000, here 95
    // + 460000 + 30000000 = 30460095.
    EXPECT_EQ(eliminations[0], "3_" + std::to_string(95 + 460 * 1000 + 3 * 10000000) + "_95_460");
    EXPECT_EQ(BlockUnit::eliminationText(3, {95.5f, 460.75f}), "3_30460095_95_460");
    EXPECT_EQ(BlockUnit::eliminationText(1, {-0.9f, 2.9f}), "1_10002000_0_2");  // toward zero
    // Beyond x = 1000 the code runs into y; the position after it does not.
    EXPECT_EQ(BlockUnit::eliminationText(5, {1975.25f, 626.75f}), "5_50627975_1975_626");
}

TEST_F(CellTest, NoLayerMeansNoEventAndNoCrash) {
    BlockUnit* cell = boardCell(0, 0, 4);
    engine->layer = nullptr;
    cell->eliminationArmed = true;
    cell->calcEliminationDelay2(true, 0, nullptr);
    cell->changeToState(BlockUnit::Elimination);
    cell->doUpdate(0.1f);
    EXPECT_TRUE(eliminations.empty());
    // The cell still finishes its clearing; only the announcement is dropped when the engine has
    // no layer.
    EXPECT_TRUE(cell->eliminationDone);
}

// --- shine -----------------------------------------------------------------------------------

TEST_F(CellTest, ShineSweepsDiagonallyAndEndsAfterFourSeconds) {
    // The start of the shine depends on row - col. The top-left cell has 7 and starts at once, the
    // bottom-right has -7 and starts last, and cells with the same difference show the same frame.
    BlockUnit* topLeft = boardCell(7, 0);
    BlockUnit* bottomRight = boardCell(0, 7);
    BlockUnit* sameDiagonal = boardCell(3, 4);  // row - col = -1, like (6, 7)
    BlockUnit* partner = boardCell(6, 7);
    for (BlockUnit* cell : {topLeft, bottomRight, sameDiagonal, partner})
        cell->changeToState(BlockUnit::Wipe);
    EXPECT_TRUE(topLeft->wipeSprite->isVisible());
    EXPECT_NE(topLeft->wipeSprite->getActionByTag(BlockUnit::WIPE_ACTION_TAG), nullptr);

    runActions(0.02f);
    EXPECT_EQ(topLeft->wipeSprite->getSpriteFrame(), frame("wipes_1.png"));
    // The sprite is already visible while it waits, but it has no frame until its turn comes.
    EXPECT_EQ(bottomRight->wipeSprite->getSpriteFrame(), nullptr);
    runActions(0.5f);  // 0.52 s: the bottom-right cell has not started yet
    EXPECT_EQ(bottomRight->wipeSprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sameDiagonal->wipeSprite->getSpriteFrame(), partner->wipeSprite->getSpriteFrame());
    EXPECT_NE(partner->wipeSprite->getSpriteFrame(), nullptr);
    runActions(0.1f);
    EXPECT_NE(bottomRight->wipeSprite->getSpriteFrame(), nullptr);
    runActions(0.6f);
    EXPECT_EQ(topLeft->wipeSprite->getSpriteFrame(), frame("wipes_7.png"));  // stays on the last

    // Wipe again does not restart the timer: 4 s in all, counted from the first entry.
    for (int i = 0; i < 180; ++i) topLeft->doUpdate(1 / 60.0f);
    topLeft->changeToState(BlockUnit::Wipe);
    // 180 + 59 steps make 3.983 s, just short of the end. The double step that follows reaches
    // 4.017 s, clear of rounding at 4 s. A timer restarted by the second Wipe would still be near
    // 1 s.
    for (int i = 0; i < 59; ++i) topLeft->doUpdate(1 / 60.0f);
    EXPECT_EQ(topLeft->getState(), BlockUnit::Wipe);
    topLeft->doUpdate(2 / 60.0f);
    EXPECT_EQ(topLeft->getState(), BlockUnit::Normal);
    EXPECT_FALSE(topLeft->wipeSprite->isVisible());
    EXPECT_EQ(topLeft->wipeSprite->getActionByTag(BlockUnit::WIPE_ACTION_TAG), nullptr);
    EXPECT_EQ(topLeft->wipeTimer, 0);
}

// --- grey-out --------------------------------------------------------------------------------

TEST_F(CellTest, OverGreysOutAndFadesWhileTheStateEnds) {
    BlockUnit* cell = boardCell(2, 2, 6);
    cell->changeToState(BlockUnit::Over);
    for (int i = 0; i < 59; ++i) cell->doUpdate(1 / 60.0f);
    EXPECT_EQ(cell->getState(), BlockUnit::Over);
    cell->doUpdate(2 / 60.0f);
    EXPECT_EQ(cell->getState(), BlockUnit::None);
    EXPECT_EQ(cell->overTimer, 0);
    // The state has ended, yet none of the greying has been stepped so far, so the actions must
    // outlive it. The longest case is 0.99 + 1 + 0.5 = 2.49 s, inside the 2.6 s run.
    runActions(2.6f);  // up to 0.99 s wait, 1 s tint, 0.5 s fade
    EXPECT_EQ(cell->mainSprite->getColor(), (vt::Color3B{141, 141, 141}));
    EXPECT_EQ(cell->mainSprite->getOpacity(), 0);
}

// --- single-cell removal ---------------------------------------------------------------------

TEST_F(CellTest, RemovalArmedCellTakesItselfOffTheBoard) {
    BlockUnit* cell = boardCell(2, 5, 7);
    BlockUnit* neighbour = boardCell(2, 6, 7);
    cell->eliminationElapsed = 0;
    // Two crack steps of 0.035 s make 0.07 s: four frames (0.067 s) fall short of it and the fifth
    // (0.083 s) passes.
    cell->crackDelay = 2 * cell->crackStep;
    cell->removalArmed = true;
    cell->changeToState(BlockUnit::Wipe);  // removal runs whatever the state
    // Noted before the removal, to compare with the position in the event text.
    const vt::Vec2 where = cell->getPosition();

    for (int i = 0; i < 4; ++i) cell->doUpdate(1 / 60.0f);  // 0.067 s: not yet
    // Index 21 is row 2, column 5 (2 * 8 + 5); the neighbour at 22 must keep its entry.
    EXPECT_EQ(engine->boardUnits[21], cell);
    cell->doUpdate(1 / 60.0f);
    EXPECT_EQ(engine->boardUnits[21], nullptr);
    EXPECT_EQ(engine->boardIndexes[21], 0);
    EXPECT_EQ(engine->previewIndexes[21], 0);
    EXPECT_EQ(engine->boardUnits[22], neighbour);
    ASSERT_EQ(eliminations.size(), 1u);
    EXPECT_EQ(eliminations[0], BlockUnit::eliminationText(7, where));
    bool logged = false;
    for (const std::string& line : logLines)
        logged |= line.find("_eliminationCurrent > _eliminationCrackDelay") == 0;
    EXPECT_TRUE(logged);
    // Off the layer now; it lives until the frame's pool drains.
    for (vt::Node* child : layer->getChildren()) EXPECT_NE(child, cell);
    // Drains the pool while the scene is still up, so a fault in releasing the cell shows in this
    // test. `cell` must not be used after this.
    director->mainLoop(1 / 60.0f);
}

TEST_F(CellTest, RemovalLeavesAnotherCellsEntryAlone) {
    BlockUnit* cell = boardCell(0, 0);
    BlockUnit* other = BlockUnit::create();
    other->initUnit(2);
    layer->addChild(other);
    engine->boardUnits[0] = other;  // the board moved on: another cell lies there
    cell->crackDelay = 0;
    cell->removalArmed = true;
    // Both cells claim index 0, so the removal has to check that the entry is its own before
    // clearing it. The event still goes out, because the cell itself does disappear.
    cell->doUpdate(1 / 60.0f);
    EXPECT_EQ(engine->boardUnits[0], other);
    EXPECT_EQ(engine->boardIndexes[0], 1);
    EXPECT_EQ(eliminations.size(), 1u);
}

}  // namespace
