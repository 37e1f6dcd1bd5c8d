// Clearing and scoring: points per line count, voices, shakes, combos, the clear wave.
#include <cmath>

#include "GameEngineTestSupport.h"
#include "scene/Sprite.h"

namespace enginetest {
namespace {

// Fixture for tests that complete lines on the 8 by 8 board. It fills lines around the hole a
// piece will drop into, then steps frames until the clear wave has handed control back to Play.
class ClearTest : public EngineTest {
protected:
    // Fills the rows and columns that the piece at `index` will complete.
    void prepareLines(int shape, int index, const std::vector<int>& rows, const std::vector<int>& columns) {
        const std::set<int> covered = coveredBy(shape, index);
        std::vector<int> cells;
        for (int r : rows)
            for (int i : rowIndexes(r)) cells.push_back(i);
        for (int c : columns)
            for (int i : columnIndexes(c)) cells.push_back(i);
        // Cells the piece will land on stay empty, so the drop is legal and the lines become full
        // only through it. A cell where a row and a column cross is listed twice, and erase_if
        // takes out both copies.
        std::erase_if(cells, [&](int i) { return covered.count(i) > 0; });
        fill(cells);
    }
    // The limit turns a wave that does not end into a failed check instead of an endless loop, so
    // callers still have to check the state afterwards. Nothing runs if the engine is already in
    // Play.
    void runUntilPlay(int limit = 200) {
        for (int i = 0; i < limit && engine->getGameState() != GameEngine::Play; ++i) frame();
    }
};

// One drop and its expected outcome. The points are the piece's own cells plus the line bonus, and
// a null voice means that no voice may play.
struct ScoreCase {
    int shape;
    std::vector<int> rows, columns;
    int lines;
    int points;
    const char* voice;
};

TEST_F(ClearTest, ScoringTable) {
    // The line bonus grows as 10 * n * (n + 1) / 2: three lines give 10 * 3 * 4 / 2 = 60, so the
    // two-cell piece that completes them scores 62.
    const ScoreCase cases[] = {
        {0, {0}, {}, 1, 1 + 10, nullptr},
        {0, {0}, {0}, 2, 1 + 30, "res/sounds/good.mp3"},
        {2, {0, 1}, {0}, 3, 2 + 60, "res/sounds/great.mp3"},
        {9, {0, 1}, {0, 1}, 4, 4 + 100, "res/sounds/unbelievable.mp3"},
        {24, {0, 1, 2}, {0, 1}, 5, 9 + 150, "res/sounds/unbelievable.mp3"},
        {24, {0, 1, 2}, {0, 1, 2}, 6, 9 + 210, "res/sounds/unbelievable.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("lines " + std::to_string(c.lines));
        // Every case starts from a reset engine, so score, power and combo do not carry over. The
        // layer has to be attached again afterwards.
        resetEngine(engine);
        engine->setLayer(layer);
        events.clear();
        auto& shakes = listen("event_play_shake");
        enterPlay();
        prepareLines(c.shape, 0, c.rows, c.columns);
        Block* piece = trayPiece(0, c.shape);
        // A second piece keeps the tray from running empty. Without it, entering Play after the
        // wave would deal and move on to NewBlock.
        trayPiece(1, 0);
        audio().clear();
        ASSERT_TRUE(drop(0, piece));
        EXPECT_EQ(engine->getGameState(), GameEngine::Elimination);
        // The score is checked straight after the drop, before any frame runs: points are due at
        // once and do not wait for the wave.
        EXPECT_EQ(engine->_score, c.points);
        EXPECT_EQ(static_cast<int>(engine->eliminationRows.size() + engine->eliminationColumns.size()),
                  c.lines);
        const std::string voices[] = {"res/sounds/good.mp3", "res/sounds/great.mp3",
                                      "res/sounds/unbelievable.mp3"};
        // The null test must come first, because comparing a std::string with a null pointer is
        // undefined. For the one-line case it makes the expected count 0 for all three voices.
        for (const auto& v : voices) EXPECT_EQ(countEffect(v), c.voice && v == c.voice ? 1 : 0) << v;
        EXPECT_EQ(countEffect("res/sounds/remove1.mp3"), 1);
        // Shake and power start at two lines. Power rises by 5 per line, so three lines give 15,
        // and the loading bar shows the same number as a percentage.
        if (c.lines >= 2) {
            EXPECT_EQ(shakes, std::vector<std::string>{std::to_string(c.lines)});
            EXPECT_EQ(engine->power, 5 * c.lines);
            EXPECT_FLOAT_EQ(layer->loadingBar->getPercentage(), 5.0f * c.lines);
        } else {
            EXPECT_TRUE(shakes.empty());
            EXPECT_EQ(engine->power, 0);
        }
        runUntilPlay();
        EXPECT_EQ(engine->getGameState(), GameEngine::Play);
        EXPECT_TRUE(tablesAgree());
        // All filled cells belong to a completed line, so the whole board must be empty, not just
        // the lines under test.
        for (int i = 0; i < 64; ++i) EXPECT_EQ(engine->boardIndexes[i], 0) << i;
        // The next case registers its own listener. One left behind would go on receiving shakes
        // from later cases.
        for (auto* l : listeners) vt::Director::getInstance()->getEventDispatcher()->removeEventListener(l);
        listeners.clear();
    }
}

TEST_F(ClearTest, ComboCountsInWholeSeconds) {
    // Seconds since the previous clear, and the combo sound that clear plays.
    const std::pair<long, int> steps[] = {{0, 1}, {5, 2}, {5, 3}, {1, 4}, {1, 5},
                                          {1, 6}, {1, 6}, {6, 1}, {5, 2}};
    enterPlay();
    trayPiece(1, 0);
    // A gap of up to five seconds raises the combo by one, to a top of 6, where it stays. Six
    // seconds starts it again at 1, and the next clear after five seconds makes it 2.
    for (const auto& [gap, combo] : steps) {
        fakeNow() += gap;
        std::vector<int> row = rowIndexes(0);
        row.erase(row.begin());
        fill(row);
        audio().clear();
        ASSERT_TRUE(drop(0, trayPiece(0, 0)));
        EXPECT_EQ(engine->comboCount, combo) << "gap " << gap;
        EXPECT_EQ(countEffect("res/sounds/remove" + std::to_string(combo) + ".mp3"), 1);
        // The wave has to finish first, because the next round fills and completes the same row.
        runUntilPlay();
    }
}

TEST_F(ClearTest, RowClearsInAWaveFromTheDropColumn) {
    auto& vanished = listen("event_play_elimination");
    enterPlay();
    std::vector<int> row = rowIndexes(2);
    // Column 3 of row 2 stays open. Its index is 2 * 8 + 3 = 19, where the piece is dropped below.
    row.erase(row.begin() + 3);
    fill(row);
    trayPiece(1, 0);
    ASSERT_TRUE(drop(19, trayPiece(0, 0)));
    ASSERT_EQ(engine->getGameState(), GameEngine::Elimination);
    // The farthest cell, column 7, is 4 away from the drop column: 0.05 * 4 + 0.07 = 0.27 s.
    EXPECT_NEAR(engine->_maxEliminationDelay, 0.27f, 1e-5);

    BlockUnit* cells[8];
    for (int c = 0; c < 8; ++c) cells[c] = engine->boardUnits[16 + c];
    // These references keep the cells alive once the engine has let go of them, so the loop can
    // still read their visibility.
    std::vector<vt::RefPtr<BlockUnit>> keep(cells, cells + 8);
    float crackAt[8] = {};
    float goneAt[8] = {};
    const float dt = 0.01f;
    float t = 0;
    float playAt = 0;
    for (int k = 0; k < 60 && engine->getGameState() == GameEngine::Elimination; ++k) {
        engine->doUpdate(dt);
        t += dt;
        for (int c = 0; c < 8; ++c) {
            // Zero means not seen yet. That is unambiguous because t has already advanced by one
            // step when it is stored.
            if (!crackAt[c] && cells[c]->crackSprite->isVisible())
                crackAt[c] = t;
            if (!goneAt[c] && !cells[c]->isVisible())
                goneAt[c] = t;
        }
        if (engine->getGameState() == GameEngine::Play)
            playAt = t;
        runtime->stepFrame();
    }
    for (int c = 0; c < 8; ++c) {
        // Cells crack 0.035 s and vanish 0.05 s later per column of distance, with 0.07 s added to
        // the vanishing. Each event may be seen up to one step late, so column 5, at distance 2,
        // cracks between 0.07 and 0.08 s.
        const float d = static_cast<float>(std::abs(c - 3));
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_GT(crackAt[c], 0.035f * d - 1e-4f);
        EXPECT_LE(crackAt[c], 0.035f * d + dt + 1e-4f);
        EXPECT_GT(goneAt[c], 0.05f * d + 0.07f - 1e-4f);
        EXPECT_LE(goneAt[c], 0.05f * d + 0.07f + dt + 1e-4f);
    }
    EXPECT_NEAR(crackAt[7], 0.15f, 0.0051f);  // first 10 ms step past 0.14 s
    EXPECT_GT(playAt, 0.27f - 1e-4f);
    EXPECT_LE(playAt, 0.28f + 1e-4f);
    EXPECT_EQ(engine->_maxEliminationDelay, 0);
    EXPECT_EQ(vanished.size(), 8u);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(engine->boardUnits[16 + c], nullptr);
    EXPECT_TRUE(tablesAgree());
}

TEST_F(ClearTest, SingleCellClearAnnouncesColourAndPosition) {
    auto& vanished = listen("event_play_elimination");
    enterPlay();
    std::vector<int> row = rowIndexes(0);
    row.erase(row.begin() + 1);
    fill(row);
    // Colour and position are set by hand so that the expected event text is fixed. The fractions
    // of 95.5 and 460.75 are dropped in it.
    engine->boardUnits[0]->colour = 3;
    engine->boardUnits[0]->setPosition(95.5f, 460.75f);
    BlockUnit* moved = putCell(40, 5);
    // What the board layer does when it lifts the cell.
    moved->pickIndex = 40;
    moved->pickPosition = moved->getPosition();
    engine->boardIndexes[40] = engine->previewIndexes[40] = 0;
    engine->boardUnits[40] = nullptr;
    trayPiece(0, 0);
    ASSERT_TRUE(engine->dropBlockUnit(1, moved));
    // Moving a cell that was already on the board earns the line bonus alone, without the extra
    // point a dropped one-cell piece would bring.
    EXPECT_EQ(engine->_score, 10);
    frames(30);
    EXPECT_EQ(vanished.size(), 8u);
    EXPECT_NE(std::find(vanished.begin(), vanished.end(), "3_30460095_95_460"), vanished.end());
    for (int i : rowIndexes(0)) EXPECT_EQ(engine->boardUnits[i], nullptr);
    EXPECT_TRUE(tablesAgree());
}

TEST_F(ClearTest, DisplayedScoreCountsOnePointPerFrame) {
    enterPlay();
    trayPiece(0, 0);
    // The best score follows the displayed score, not the real one: it stays at 50 until the count
    // passes it, and reads 60 after 60 frames.
    engine->_scoreBest = 50;
    engine->addScore(100);
    frames(60);
    EXPECT_EQ(engine->_scoreCurrent, 60);
    EXPECT_EQ(engine->_scoreBest, 60);
    frames(39);
    EXPECT_EQ(engine->_scoreCurrent, 99);
    // These frames go past the target, 104 in all, to show that the count stops at 100.
    frames(5);
    EXPECT_EQ(engine->_scoreCurrent, 100);
    EXPECT_EQ(engine->_scoreBest, 100);
}

TEST_F(ClearTest, ShakingMovesAndRestores) {
    putCell(5);
    putCell(6);
    // A position other than the origin shows that the shake restores the old place rather than
    // zero.
    layer->setPosition(3, 4);
    const vt::Vec2 cellHome = engine->boardUnits[5]->getPosition();
    struct Case {
        int lines;
        bool layerShakes;
    } cases[] = {{2, false}, {3, true}, {4, true}, {1, true}};
    // Two lines shake the cells alone, while the other counts, including one, shake the layer as
    // well.
    for (const auto& c : cases) {
        engine->makeShakingEffect(c.lines);
        EXPECT_EQ(layer->getNumberOfRunningActions(), c.layerShakes ? 1u : 0u) << c.lines;
        EXPECT_EQ(engine->boardUnits[5]->getNumberOfRunningActions(), 1u);
        // A second shake ends the first, so the cell still comes home.
        engine->makeShakingEffect(c.lines);
        frames(5);
        frames(40);
        EXPECT_EQ(layer->getPosition(), vt::Vec2(3, 4));
        EXPECT_EQ(engine->boardUnits[5]->getPosition(), cellHome);
        EXPECT_EQ(engine->boardUnits[5]->getNumberOfRunningActions(), 0u);
    }
}

// A piece dropped while another placement's lines are still vanishing completes lines too: they
// clear, with their points, their voice and their power, once the running wave is over.
TEST_F(ClearTest, LinesCompletedDuringAClearWaveClearWhenItIsOver) {
    enterPlay();
    prepareLines(0, 7, {0}, {});
    prepareLines(2, 14, {1, 2}, {});
    Block* first = trayPiece(0, 0);
    Block* second = trayPiece(1, 2);  // a vertical domino: rows 1 and 2 at once
    // The third piece keeps the tray filled through both drops, so no deal adds states to the
    // recorded sequence.
    trayPiece(2, 0);
    auto& shakes = listen("event_play_shake");
    auto& vanished = listen("event_play_elimination");
    std::vector<int> states;
    engine->setStateObserver([&states](int, int to) { states.push_back(to); });
    ASSERT_TRUE(drop(7, first));
    ASSERT_EQ(engine->getGameState(), GameEngine::Elimination);
    EXPECT_EQ(engine->_score, 1 + 10);
    // One frame puts the second drop inside the running wave. Clearing the audio here leaves just
    // the sounds of the second clear to count.
    frame();
    audio().clear();
    // No save may hold rows 1 and 2 full: their points are not in the score before they clear.
    int saves = 0;
    engine->setSaveObserver([this, &saves](const std::string&) {
        ++saves;
        const std::string text = engine->serializeGameConfig();
        int rowCells = 0;
        // Counts the saved cells of row 1, moving one character on after each match. Eight would
        // mean a full row.
        for (std::size_t at = text.find(R"("row":1,)"); at != std::string::npos;
             at = text.find(R"("row":1,)", at + 1))
            ++rowCells;
        EXPECT_LT(rowCells, 8) << text;
    });
    ASSERT_TRUE(drop(14, second));
    EXPECT_EQ(engine->getGameState(), GameEngine::Elimination) << "the running wave goes on";
    EXPECT_EQ(engine->_score, 1 + 10 + 2) << "the piece's cells count at once";

    // The third recorded state is the second Elimination, reached by way of a brief Play.
    for (int i = 0; i < 100 && states.size() < 3; ++i) frame();
    EXPECT_EQ(engine->getGameState(), GameEngine::Elimination) << "a second wave for rows 1 and 2";
    EXPECT_GT(engine->_maxEliminationDelay, 0) << "with a length of its own";
    // The bonus for two lines arrives now: 13 + 30 = 43.
    EXPECT_EQ(engine->_score, 1 + 10 + 2 + 30);
    EXPECT_EQ(engine->power, 10);
    EXPECT_EQ(shakes, std::vector<std::string>{"2"});
    EXPECT_EQ(countEffect("res/sounds/good.mp3"), 1);
    EXPECT_EQ(countEffect("res/sounds/remove2.mp3"), 1) << "a quick second clear";
    runUntilPlay();
    EXPECT_EQ(states, (std::vector<int>{GameEngine::Elimination, GameEngine::Play, GameEngine::Elimination,
                                        GameEngine::Play}));
    for (int i = 0; i < 24; ++i) EXPECT_EQ(engine->boardIndexes[i], 0) << i;
    EXPECT_EQ(vanished.size(), 24u) << "every cell of both waves vanished with its burst";
    EXPECT_GE(saves, 1);
    EXPECT_TRUE(tablesAgree());
    EXPECT_EQ(engine->serializeGameConfig().find(R"("value":1)"), std::string::npos) << "saved empty";
}

}  // namespace
}  // namespace enginetest
