// Whole games: a simple player drives the engine through its own operations, as the board layer
// does, until each game is over. After every frame the three board tables must agree, and after
// every game nothing may be left alive but what the caches keep.
#include <random>

#include "GameEngineTestSupport.h"

namespace enginetest {
namespace {

struct Stats {
    int placements = 0;
    int lineClears = 0;
    int multiLineClears = 0;
    int buffersStarted = 0;
    int cellMoves = 0;
    int cellClears = 0;
    long frames = 0;
};

class ScenarioTest : public EngineTest {
protected:
    // Sides of the piece's cells that touch an occupied cell or the board's edge.
    int contactAt(int index, const Block* piece) {
        std::set<int> covered;
        for (const BlockUnit* cell : piece->getCells()) covered.insert(BoardGrid::cellIndex(index, cell));
        int contact = 0;
        for (int i : covered) {
            const int r = BoardGrid::rowOf(i), c = BoardGrid::columnOf(i);
            const int neighbours[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& n : neighbours) {
                if (!BoardGrid::isCell(n[0], n[1])) {
                    ++contact;
                    continue;
                }
                const int ni = BoardGrid::indexOf(n[0], n[1]);
                if (engine->boardIndexes[ni] && !covered.count(ni))
                    ++contact;
            }
        }
        return contact;
    }

    // Lines a piece would complete at an index (on the occupancy table alone).
    int linesAt(int index, const Block* piece) {
        BoardGrid board = engine->boardIndexes;
        board.place(index, piece->getCells());
        return board.fullLines().count();
    }

    // The greedy player: the fitting placement that clears most and then fits snuggest, ties
    // broken at random.
    bool placePiece(std::mt19937& rng, Stats& stats) {
        struct Move {
            int slot, index, lines, value;
        };
        std::vector<Move> moves;
        int best = 0;
        for (int n = 0; n < 3; ++n) {
            Block* piece = engine->trayBlocks[n];
            if (!piece)
                continue;
            for (int i = 0; i < 64; ++i) {
                if (!engine->canDropBlock(i, piece))
                    continue;
                const int lines = linesAt(i, piece);
                const int value = lines * 100 + contactAt(i, piece);
                best = std::max(best, value);
                moves.push_back({n, i, lines, value});
            }
        }
        std::erase_if(moves, [best](const Move& m) { return m.value < best; });
        if (moves.empty())
            return false;
        const Move m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];
        Block* piece = engine->trayBlocks[m.slot];
        // While dragging, the layer previews the clear, sometimes elsewhere first.
        if (rng() % 4 == 0) {
            for (int i = 0; i < 64; ++i) {
                if (i != m.index && engine->canDropBlock(i, piece)) {
                    engine->checkIfElimination(i, piece);
                    engine->cancelCheckIfElimination();
                    break;
                }
            }
        }
        engine->checkIfElimination(m.index, piece);
        const int powerBefore = engine->power;
        const bool clearing = engine->getGameState() == GameEngine::Elimination;
        const bool bufferBefore = engine->bufferOn;
        EXPECT_TRUE(drop(m.index, piece));
        ++stats.placements;
        // A drop while a clear animates has its lines looked for once that clear is over.
        if (m.lines > 0 && !clearing && engine->getGameState() == GameEngine::Elimination) {
            ++stats.lineClears;
            if (m.lines >= 2) {
                ++stats.multiLineClears;
                if (!bufferBefore) {
                    EXPECT_EQ(engine->power, std::min(100, powerBefore + 5 * m.lines));
                }
            }
        }
        return true;
    }

    // A single-cell move in the power buffer, as the layer makes it: lift, aim, release.
    void moveCell(std::mt19937& rng, Stats& stats) {
        std::vector<int> occupied, empty;
        for (int i = 0; i < 64; ++i) (engine->boardUnits[i] ? occupied : empty).push_back(i);
        if (occupied.empty())
            return;
        const int from = occupied[rng() % occupied.size()];
        BlockUnit* cell = engine->boardUnits[from];
        cell->pickIndex = from;
        cell->pickPosition = cell->getPosition();
        engine->boardIndexes[from] = engine->previewIndexes[from] = 0;
        engine->boardUnits[from] = nullptr;
        layer->dragUnit = cell;

        int target = -1;
        const unsigned pick = rng() % 10;
        if (pick < 7 && !empty.empty()) {
            target = empty[rng() % empty.size()];
        } else if (pick < 9 && occupied.size() > 1) {
            target = occupied[rng() % occupied.size()];
        }
        if (target >= 0) {
            engine->canDropBlockUnit(target, cell);
            cell->row = BoardGrid::rowOf(target);
            cell->col = BoardGrid::columnOf(target);
        }
        const int scoreBefore = engine->_score;
        engine->dropBlockUnit(target, cell);
        layer->dragUnit = nullptr;
        ++stats.cellMoves;
        if (engine->_score > scoreBefore)
            ++stats.cellClears;
    }

    // The end of a game as the play scene and the result screen make it.
    void leaveGame() {
        scene->removeChild(layer);
        layer = nullptr;
        engine->cleanGame();
        runtime->stepFrame();
    }
    void startGame() {
        layer = PlayCoreLayer::create();
        scene->addChild(layer);
        engine->setLayer(layer);
        engine->gameRestart();
    }
};

TEST_F(ScenarioTest, HundredSeededGamesPlayedToTheEnd) {
    Stats stats;
    long baseline = -1;
    // The fixture's layer starts the first game like any later one.
    leaveGame();
    for (int game = 0; game < 100; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        vt::Random::seed(7000 + game);
        std::mt19937 rng(game);
        startGame();
        ASSERT_EQ(engine->getGameState(), GameEngine::Play);

        bool sawCannotDrop = false;
        for (int f = 0; f < 50000 && engine->getGameState() != GameEngine::Over; ++f) {
            const int state = engine->getGameState();
            // Mostly in Play, sometimes while a clear or a deal is still animating.
            const bool acts =
                state == GameEngine::Play ||
                ((state == GameEngine::Elimination || state == GameEngine::NewBlock) && rng() % 8 == 0);
            const bool bufferBefore = engine->bufferOn;
            if (acts && engine->bufferOn && rng() % 3 == 0) {
                moveCell(rng, stats);
            } else if (acts && rng() % 2 == 0) {
                placePiece(rng, stats);
            }
            ASSERT_TRUE(tablesAgree()) << "after an action in frame " << f;
            frame();
            ++stats.frames;
            ASSERT_TRUE(tablesAgree()) << "frame " << f;
            // Started by a placement, or by the lines of one dropped during a clear.
            if (!bufferBefore && engine->bufferOn)
                ++stats.buffersStarted;
            if (engine->getGameState() == GameEngine::CannotDrop && !sawCannotDrop) {
                sawCannotDrop = true;
                // The game ends only when truly nothing fits.
                for (Block* piece : engine->trayBlocks) {
                    if (!piece)
                        continue;
                    for (int i = 0; i < 64; ++i) ASSERT_FALSE(engine->canDropBlock(i, piece)) << i;
                }
                EXPECT_EQ(engine->_scoreCurrent, engine->_score);
                EXPECT_GE(engine->_scoreBest, engine->_score);
            }
        }
        ASSERT_TRUE(sawCannotDrop);
        ASSERT_EQ(engine->getGameState(), GameEngine::Over);
        // The play scene saves the finished game.
        EXPECT_TRUE(engine->saveGameConfig());
        EXPECT_NE(engine->serializeGameConfig().find(R"("isOver":true)"), std::string::npos);

        leaveGame();
        if (baseline < 0) {
            baseline = vt::Ref::liveObjects();
        } else {
            ASSERT_EQ(vt::Ref::liveObjects(), baseline) << "nodes leaked";
        }
    }
    EXPECT_GT(stats.placements, 1000);
    EXPECT_GT(stats.multiLineClears, 50);
    // Lines completed during a clear no longer linger to be cleared with later ones, so fewer
    // placements clear several lines at once.
    EXPECT_GT(stats.buffersStarted, 1);
    EXPECT_GT(stats.cellMoves, 50);
    EXPECT_GT(stats.cellClears, 0);
    RecordProperty("placements", stats.placements);
    RecordProperty("frames", static_cast<int>(stats.frames));
    // Restore a layer for the fixture's tear-down.
    startGame();
}

}  // namespace
}  // namespace enginetest
