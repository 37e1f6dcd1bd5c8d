// The saved game: exact format, round trips, a loader that takes any content, crash-safe writes.
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "../resource/ResourceTestSupport.h"
#include "GameEngineTestSupport.h"

namespace enginetest {
namespace {

// Saves a game, loads it into a reset engine and compares, then tries damaged text, failing writes
// and a killed process. Tests set tray, board and scores by hand, call saveGameConfig for the file
// or serializeGameConfig for the text, clear the engine with freshEngine, and read back with
// loadGameConfig or applyGameConfig. After freshEngine the layer is attached again with setLayer
// before the engine saves to file or plays on. Log lines are caught through a sink that refers to
// a local vector, so the sink has to be taken off before that vector goes.
class SaveTest : public EngineTest {
protected:
    // Lets the engine write real files, which these tests read back, remove, damage and replace
    // with links.
    bool savesOnDisk() const override { return true; }
    std::string savePath() { return vt::FileUtils::getInstance()->getWritablePath() + "game.json"; }
    std::string readSave() { return vt::FileUtils::getInstance()->getStringFromFile(savePath()); }
    // Binary mode keeps the bytes as given, NUL bytes included. The temporary stream closes at the
    // end of the statement, so the file is complete before the engine reads it.
    void writeSave(const std::string& text) { std::ofstream(savePath(), std::ios::binary) << text; }
    // The engine as a fresh process would hold it before loading.
    void freshEngine() {
        resetEngine(engine);
        runtime->stepFrame();
    }
    // A save as the engine writes it, with one cell and one tray piece.
    std::string savedGameText(int best, int score) {
        // Reset before, so nothing from the calling test gets into the text, and again at the end,
        // so the caller goes on with an empty engine. The text is built in memory and not written
        // to the file.
        freshEngine();
        engine->setLayer(layer);
        engine->_scoreBest = best;
        engine->_score = engine->_scoreCurrent = score;
        trayPiece(1, 9, 3);
        putCell(2, 5);
        std::string text = engine->serializeGameConfig();
        freshEngine();
        return text;
    }
    // Applies a document whose "game" holds `member` beside "isNew" (nothing when empty); true
    // when that logged a line.
    bool applyGameMember(const std::string& member) {
        std::vector<std::string> lines;
        vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
        // An empty member must not leave a trailing comma, which would make the document invalid.
        // With a hint count of 2 the text is {"game":{"isNew":false,"hintsLeft":2}}.
        const bool applied = engine->applyGameConfig(R"({"game":{"isNew":false)" +
                                                     (member.empty() ? "" : "," + member) + "}}");
        vt::Log::setSink(nullptr);
        EXPECT_TRUE(applied);
        return !lines.empty();
    }
    // Writes an entry for each of the 64 cells in order, because the saved form lists free cells
    // too, with the value 0.
    static std::string indexes(const std::set<int>& occupied) {
        std::string s = "[";
        for (int i = 0; i < 64; ++i) {
            if (i)
                s += ",";
            s += R"({"index":)" + std::to_string(i) + R"(,"value":)" + (occupied.count(i) ? "1" : "0") + "}";
        }
        return s + "]";
    }
};

// The comparison is exact, so member order and the lack of spaces count. Hint count and serial are
// absent because this game has used no hint and has no serial. Cell 2 appears as row 0, column 2.
TEST_F(SaveTest, WritesTheCompactDocument) {
    engine->_scoreBest = 120;
    engine->_score = 40;
    engine->_scoreCurrent = 40;
    trayPiece(1, 9, 3);
    putCell(2, 5);
    ASSERT_TRUE(engine->saveGameConfig());
    const std::string expected =
        R"({"game":{"isNew":false,"isSaveGame":false,"mute":false,"_scoreBest":120,"_score":40,"_scoreCurrent":40,)"
        R"("_level":0,"isOver":false},"blocks":[{"index":1,"indexBlock":9,"color":3}],"indexes":)" +
        indexes({2}) + R"(,"boards":[{"color":5,"row":0,"column":2}]})";
    EXPECT_EQ(readSave(), expected);
}

struct RoundTrip {
    const char* what;
    std::vector<std::pair<int, int>> tray;  // slot, shape
    std::vector<int> cells;
    // Set while saving. The file keeps it just as isOver: true for Over, false for Play.
    int state;
};

TEST_F(SaveTest, RoundTrips) {
    const RoundTrip cases[] = {
        {"empty tray", {}, {0, 1, 2, 63}, GameEngine::Play},
        {"full tray, busy board",
         {{0, 30}, {1, 24}, {2, 6}},
         {5, 6, 7, 20, 33, 34, 35, 50},
         GameEngine::Play},
        {"one piece, empty board", {{2, 0}}, {}, GameEngine::Play},
        {"game over", {{0, 29}}, {10, 11}, GameEngine::Over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        engine->setLayer(layer);
        // Colours follow from slot and index, so the checks can work them out again: slot 2 gets
        // 3, and cell 20 gets 1 + 20 % 7 = 7.
        for (auto [slot, shape] : c.tray) trayPiece(slot, shape, 1 + slot);
        for (int i : c.cells) putCell(i, 1 + i % 7);
        engine->_scoreBest = 999;
        engine->_score = 321;
        // The loader lowers a shown score that exceeds the score, so 300 beside 321 is a valid
        // pair and has to come back unchanged.
        engine->_scoreCurrent = 300;
        engine->mute = true;
        engine->isSaveGame = true;
        engine->state = c.state;
        ASSERT_TRUE(engine->saveGameConfig());
        const std::string saved = readSave();
        // An empty tray is written as an empty list and not left out.
        if (c.tray.empty()) {
            EXPECT_NE(saved.find(R"("blocks":[])"), std::string::npos);
        }
        EXPECT_EQ(saved.find(R"("isOver":true)") != std::string::npos, c.state == GameEngine::Over);

        freshEngine();
        engine->loadGameConfig("game.json", false);
        EXPECT_EQ(engine->isOver, c.state == GameEngine::Over);
        EXPECT_EQ(engine->_score, 321);
        EXPECT_EQ(engine->_scoreCurrent, 300);
        EXPECT_EQ(engine->_scoreBest, 999);
        EXPECT_TRUE(engine->mute);
        EXPECT_TRUE(engine->isSaveGame);
        for (auto [slot, shape] : c.tray) {
            ASSERT_NE(engine->trayBlocks[slot], nullptr);
            EXPECT_EQ(engine->trayBlocks[slot]->shape, shape);
            EXPECT_EQ(engine->trayBlocks[slot]->colour, 1 + slot);
            EXPECT_EQ(engine->trayBlocks[slot]->getPosition(), engine->traySlotPosition(slot));
            EXPECT_EQ(engine->hintBlocks[slot]->shape, shape);
            EXPECT_FALSE(engine->hintBlocks[slot]->isVisible());
        }
        engine->setLayer(layer);
        EXPECT_TRUE(tablesAgree());
        for (int i : c.cells) EXPECT_EQ(engine->boardUnits[i]->colour, 1 + i % 7);
        // The text takes isOver from the state, so the state has to match that of the first save
        // before the two texts are compared.
        engine->state = c.state;
        EXPECT_EQ(engine->serializeGameConfig(), saved);
        engine->state = GameEngine::None;
    }
}

// A kill right after a placement that cleared nothing restores the game as it is after it.
TEST_F(SaveTest, PlacementThatClearsNothingSavesTheBoardAfterIt) {
    enterPlay();
    trayPiece(1, 0);
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    // Shape 9 is 2 x 2 and covers 20, 21, 28 and 29. Each cell gives a point, hence the score of 4
    // below.
    ASSERT_TRUE(drop(20, trayPiece(0, 9)));
    EXPECT_EQ(saves, 1) << "one save a placement";
    const int score = engine->_score;
    freshEngine();
    engine->loadGameConfig("game.json", false);
    for (int i : {20, 21, 28, 29}) EXPECT_EQ(engine->boardIndexes[i], 1) << i;
    EXPECT_NE(engine->boardUnits[20], nullptr);
    EXPECT_EQ(engine->trayBlocks[0], nullptr) << "the placed piece left the tray";
    ASSERT_NE(engine->trayBlocks[1], nullptr);
    EXPECT_EQ(engine->_score, score);
    EXPECT_EQ(engine->_score, 4);
}

// Points of a line are added when it is found, the cells go a moment later: whenever the game is
// saved meanwhile, the file holds the board without the line, so a kill cannot score it twice.
TEST_F(SaveTest, ASaveDuringAClearHoldsTheBoardWithoutItsLines) {
    struct Case {
        const char* how;
        bool singleCell;
    } cases[] = {{"a piece completes the row", false}, {"a single cell completes the row", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        freshEngine();
        engine->setLayer(layer);
        enterPlay();
        trayPiece(1, 0);
        std::vector<int> row = rowIndexes(0);
        // Leaves out cell 7, so that filling it completes the row.
        row.pop_back();
        fill(row);
        putCell(40, 5);
        if (c.singleCell) {
            engine->addPower(100);
            BlockUnit* cell = engine->boardUnits[40];
            // Does by hand what the layer does when it lifts a cell: note where it came from, then
            // clear its table entries. dropBlockUnit thus gets the cell as a real drag would hand
            // it over.
            cell->pickIndex = 40;
            cell->pickPosition = cell->getPosition();
            engine->boardIndexes[40] = engine->previewIndexes[40] = 0;
            engine->boardUnits[40] = nullptr;
            ASSERT_TRUE(engine->dropBlockUnit(7, cell));  // saves at once
        } else {
            ASSERT_TRUE(drop(7, trayPiece(0, 0)));
            frame();
            // The line has been found and scored, but the clear is still running. This is the
            // moment at which a save could hold both the points and the cells that earned them.
            ASSERT_EQ(engine->getGameState(), GameEngine::Elimination);
            ASSERT_TRUE(engine->saveGameConfig());  // as going to the background does
        }
        const int score = engine->_score;
        // The row gives 10. A placed piece adds 1 for its single cell, making 11, while a cell
        // moved within the board adds nothing.
        EXPECT_EQ(score, c.singleCell ? 10 : 11);
        freshEngine();
        engine->loadGameConfig("game.json", false);
        EXPECT_EQ(engine->_score, score);
        for (int i : rowIndexes(0)) {
            EXPECT_EQ(engine->boardIndexes[i], 0) << i;
            EXPECT_EQ(engine->boardUnits[i], nullptr) << i;
        }
        // The moved cell left 40 and went with the row; in the other case the cell at 40 is
        // outside the line and stays.
        EXPECT_EQ(engine->boardIndexes[40], c.singleCell ? 0 : 1);
        engine->setLayer(layer);
    }
}

TEST_F(SaveTest, ACellHeldDuringTheBufferIsSavedWhereItWasLifted) {
    putCell(5, 4);
    BlockUnit* cell = putCell(6, 7);
    cell->pickIndex = 6;
    cell->pickPosition = cell->getPosition();
    engine->boardIndexes[6] = engine->previewIndexes[6] = 0;
    engine->boardUnits[6] = nullptr;
    // The cell is in no table now, so the save has to find it through the layer's dragUnit.
    layer->dragUnit = cell;
    // Row 3 with column 6 would be cell 30. The save must go by pickIndex, 6, and write row 0,
    // column 6.
    cell->row = 3;  // the layer aims it elsewhere while it moves
    ASSERT_TRUE(engine->saveGameConfig());
    layer->dragUnit = nullptr;
    engine->dropBlockUnit(-1, cell);
    freshEngine();
    engine->loadGameConfig("game.json", false);
    ASSERT_NE(engine->boardUnits[6], nullptr);
    EXPECT_EQ(engine->boardUnits[6]->colour, 7);
    EXPECT_EQ(engine->boardIndexes[6], 1);
    EXPECT_EQ(engine->boardUnits[5]->colour, 4);
}

TEST_F(SaveTest, AnUnchangedGameIsNotFlushedAgain) {
    // Every real write renames a new file into place, so the inode tells writes apart.
    auto inode = [this] {
        struct stat st {};
        return ::stat(savePath().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    putCell(3);
    ASSERT_TRUE(engine->saveGameConfig());
    const auto first = inode();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(engine->saveGameConfig());
    EXPECT_EQ(inode(), first);
    // The observer hears of both saves although the second wrote nothing, so it counts calls and
    // not writes.
    EXPECT_EQ(saves, 2);
    engine->_score = 5;
    ASSERT_TRUE(engine->saveGameConfig());
    EXPECT_NE(inode(), first);
    // A file that went away is written again.
    std::filesystem::remove(savePath());
    // The game is the same as at the last save, so the missing file alone has to cause this write.
    // Comparing with the last text written would not be enough.
    ASSERT_TRUE(engine->saveGameConfig());
    EXPECT_NE(inode(), 0u);
    EXPECT_NE(readSave().find(R"("_score":5)"), std::string::npos);
    // Bytes changed on disk behind the engine's back, the size unchanged: written again.
    std::string changed = readSave();
    // Ten characters go out and ten come in, so the file's size cannot reveal the edit.
    changed.replace(changed.find(R"("_score":5)"), 10, R"("_score":6)");
    writeSave(changed);
    const auto edited = inode();
    ASSERT_TRUE(engine->saveGameConfig());
    EXPECT_NE(inode(), edited);
    EXPECT_NE(readSave().find(R"("_score":5)"), std::string::npos);
}

TEST_F(SaveTest, ASaveWhoseFolderCannotBeFlushedFailsAndIsWrittenAgain) {
    ::chmod(dataDir.c_str(), 0711);
    const std::string folder = (dataDir / "unflushable").string();
    vt::FileUtils::getInstance()->setWritablePath(folder);
    putCell(3);
    std::vector<std::string> lines;
    vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
    // Flushing a folder needs it opened for reading, which the child cannot do: the file is
    // renamed into place and the step after that fails. The result 0 means that both saves
    // reported failure, 1 that the first claimed success, and 2 that the second did or that the
    // log was not as expected.
    const int result = vt::test::inChildThatCannotReadFolder(folder, [&] {
        if (engine->saveGameConfig())
            return 1;  // success reported, though the rename may not survive a power cut
        // Nothing changed, but the last write was not durable: it is written again.
        int writes = 0;
        // Counted before the second save runs, so the one line expected belongs to the first.
        for (const std::string& l : lines)
            writes += l.find("could not flush its folder") != std::string::npos;
        return !engine->saveGameConfig() && writes == 1 ? 0 : 2;
    });
    vt::Log::setSink(nullptr);
    EXPECT_EQ(result, 0);
    // The rename itself went through, so the file holds the whole game although both saves
    // reported failure.
    EXPECT_EQ(readSave(), engine->serializeGameConfig());
}

TEST_F(SaveTest, MissingFileMeansFirstRun) {
    // Left-over values that a first run has to clear. applyGameConfig, by contrast, leaves the
    // scores alone when the text is unusable.
    engine->_scoreBest = 50;
    engine->isOver = true;
    engine->loadGameConfig("game.json", false);
    EXPECT_TRUE(engine->isNew);
    EXPECT_FALSE(engine->isOver);
    EXPECT_EQ(engine->_scoreBest, 0);
}

struct BadInput {
    const char* what;
    // A std::string, since one case holds a NUL byte, at which a C string would end. The length 12
    // given there counts 8 bytes before the NUL, the NUL itself and 3 after it.
    std::string text;
};

TEST_F(SaveTest, LoaderSurvivesAnyContent) {
    // Enough open brackets to exhaust the stack of a parser that calls itself for each level.
    const std::string deep(200000, '[');
    const BadInput cases[] = {
        {"empty", ""},
        {"not JSON", "game over"},
        {"truncated", R"({"game":{"isNew":false,"_score":)"},
        {"root is an array", "[1,2,3]"},
        {"root is a number", "42"},
        {"deep nesting", deep},
        {"deep nesting inside an object", R"({"blocks":)" + deep},
        {"members of the wrong type",
         R"({"game":{"isNew":1,"mute":"yes","_score":"12","_scoreBest":1.5,)"
         R"("_scoreCurrent":null,"isOver":[]},"blocks":{},"indexes":"x","boards":7})"},
        {"entries of the wrong type",
         R"({"blocks":[1,"a",null,[]],"indexes":[true,{}],"boards":[false,{"row":"1","column":1}]})"},
        {"numbers out of int range",
         R"({"game":{"_score":99999999999},"blocks":[{"index":0,"indexBlock":1e400}]})"},
        {"NUL bytes", std::string("{\"game\":\0{}}", 12)},
        {"invalid UTF-8", "{\"game\":{\"\xff\xfe\":1}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        // No case supplies these values, so a change shows that something was taken from the bad
        // text. The score beyond int range is not even clamped here: 1e400 later in that text fits
        // no double, so the parser rejects the whole document.
        engine->_score = 7;
        engine->_scoreBest = 70;
        engine->mute = false;
        engine->applyGameConfig(c.text);
        EXPECT_EQ(engine->_score, 7);
        EXPECT_EQ(engine->_scoreBest, 70);
        EXPECT_FALSE(engine->mute);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(engine->trayBlocks[n], nullptr);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(engine->boardUnits[i], nullptr);
    }
}

// The expected best score is what can still be read from text that cannot be loaded as a game. A
// number counts if it is whole and its end is visible: 43 at the cut could be the start of 4321,
// so it gives 0. An overlong number gives the limit, 999999999.
struct DamagedSave {
    const char* what;
    std::string text;
    int best;   // after loading it
    bool kept;  // copied to game.json.bad
};

TEST_F(SaveTest, ADamagedSaveIsKeptAsideWithTheBestScoreThatSurvived) {
    const std::string whole = savedGameText(4321, 40);
    // Cut after the scores, so the best score is intact although the document no longer parses.
    const std::string beforeBoards = whole.substr(0, whole.find(R"("boards")"));
    const DamagedSave cases[] = {
        {"cut off in the board", beforeBoards, 4321, true},
        {"cut off in the best score",
         R"({"game":{"isNew":false,"isSaveGame":true,"mute":false,"_scoreBest":43)", 0, true},
        {"garbled before the best score", "\x01\x7f\xff garbage " + whole.substr(20), 4321, true},
        {"garbled best score", R"({"game":{"_scoreBest":4x21,"_score":1}})", 0, true},
        {"best score beyond any int", R"({"game":{"_scoreBest":123456789012345678901234,"_score":)",
         999999999, true},
        {"negative best score", R"({"game":{"_scoreBest":-12,)", 0, true},
        {"zero bytes", std::string(600, '\0'), 0, true},
        {"not JSON", "saved game", 0, true},
        {"root is an array", R"([{"game":{"_scoreBest":77}}])", 77, true},
        {"best score as text", R"({"game":{"_scoreBest":"4321","_score":40}})", 0, true},
        {"best score with a fraction", R"({"game":{"_scoreBest":4321.5,"_score":40}})", 0, true},
        {"empty", "", 0, false},
        {"whole", whole, 4321, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        // A copy left by the round before would satisfy the check below without a new one being
        // made.
        std::filesystem::remove(savePath() + ".bad");
        writeSave(c.text);
        engine->loadGameConfig("game.json", false);
        EXPECT_EQ(engine->_scoreBest, c.best);
        // The copy has to exist right after loading, before a save can overwrite the damaged file.
        // An empty file holds nothing worth keeping and gets none.
        EXPECT_EQ(std::filesystem::exists(savePath() + ".bad"), c.kept);
        engine->setLayer(layer);
        ASSERT_TRUE(engine->saveGameConfig());
        if (c.kept) {
            // Compared after the save, so a save that wrote over the copy would be caught as well.
            EXPECT_EQ(vt::test::readFile(savePath() + ".bad"), c.text);
        }
        EXPECT_EQ(readSave(), engine->serializeGameConfig());
    }
}

TEST_F(SaveTest, ADamagedSaveIsNotReplacedUntilItsCopyIsMade) {
    // 150 characters reach past the best score but not to the end of the document, so 900 can be
    // rescued from text that does not parse.
    const std::string damaged = savedGameText(900, 30).substr(0, 150);
    writeSave(damaged);
    // Something in the way of the copy: a folder with content where it should go.
    std::filesystem::create_directories(savePath() + ".bad/inside");
    freshEngine();
    engine->loadGameConfig("game.json", false);
    EXPECT_EQ(engine->_scoreBest, 900);
    engine->setLayer(layer);
    // Without a copy the damaged file is the last trace of the old game, so saving is refused, and
    // refused again on the second try, for as long as the folder is in the way.
    EXPECT_FALSE(engine->saveGameConfig());
    EXPECT_FALSE(engine->saveGameConfig());
    EXPECT_EQ(readSave(), damaged);
    std::filesystem::remove_all(savePath() + ".bad");
    // With the folder gone the same call makes the copy and then replaces the file; the new save
    // carries the rescued best score.
    EXPECT_TRUE(engine->saveGameConfig());
    EXPECT_EQ(vt::test::readFile(savePath() + ".bad"), damaged);
    EXPECT_NE(readSave().find(R"("_scoreBest":900)"), std::string::npos);
}

struct LoadedScores {
    const char* what;
    std::string game;
    int best, score, current;
    // Also true for the case whose values survive but are written as reals, such as 1.2e3 for
    // 1200.
    bool logged;
};

TEST_F(SaveTest, LoadedScoresAreBroughtIntoRangeWithALogLine) {
    // Scores are held between 0 and 999999999, and the shown score is held to the score as well:
    // 800 beside 40 loads as 40.
    const LoadedScores cases[] = {
        {"in range", R"("_scoreBest":900,"_score":40,"_scoreCurrent":38)", 900, 40, 38, false},
        {"negative", R"("_scoreBest":-5,"_score":-7,"_scoreCurrent":-7)", 0, 0, 0, true},
        {"near the int limit", R"("_scoreBest":2147483647,"_score":2147483600,"_scoreCurrent":2147483600)",
         999999999, 999999999, 999999999, true},
        {"beyond any int", R"("_scoreBest":99999999999,"_score":-99999999999,"_scoreCurrent":0)", 999999999,
         0, 0, true},
        {"whole number written as a real", R"("_scoreBest":1.2e3,"_score":40.0,"_scoreCurrent":40)", 1200, 40,
         40, true},
        {"shown score above the score", R"("_scoreBest":900,"_score":40,"_scoreCurrent":800)", 900, 40, 40,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        std::vector<std::string> lines;
        vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
        ASSERT_TRUE(engine->applyGameConfig(R"({"game":{)" + c.game + "}}"));
        vt::Log::setSink(nullptr);
        EXPECT_EQ(engine->_scoreBest, c.best);
        EXPECT_EQ(engine->_score, c.score);
        EXPECT_EQ(engine->_scoreCurrent, c.current);
        EXPECT_EQ(!lines.empty(), c.logged);
        // Points added to the largest score stop at the limit instead of overflowing.
        engine->addScore(1000);
        EXPECT_LE(engine->_score, GameEngine::SCORE_LIMIT);
        // For a score already at the limit the two checks leave one possible result, the limit
        // itself.
        EXPECT_GE(engine->_score, c.score);
    }
}

// A member of "game" as a document holds it, and the value it loads as.
struct LoadedMember {
    const char* what;
    std::string member;  // inside "game", empty: absent
    int value;
    bool logged;
};

TEST_F(SaveTest, HintsLeftIsReadIntoRangeAndAbsentMeansANewGamesCount) {
    // A number is moved to the nearest count from 0 to 3, and a fraction loses the part after the
    // point, so 1.5 gives 1. Text and null count as missing and give 3, but unlike a missing
    // member they are logged.
    const LoadedMember cases[] = {
        {"absent, as in older saves", "", 3, false}, {"one used", R"("hintsLeft":2)", 2, false},
        {"used up", R"("hintsLeft":0)", 0, false},   {"too many", R"("hintsLeft":7)", 3, true},
        {"negative", R"("hintsLeft":-2)", 0, true},  {"a fraction", R"("hintsLeft":1.5)", 1, true},
        {"text", R"("hintsLeft":"two")", 3, true},   {"null", R"("hintsLeft":null)", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        engine->hintsLeft = 1;  // what an earlier document left
        EXPECT_EQ(applyGameMember(c.member), c.logged);
        EXPECT_EQ(engine->hintsLeft, c.value);
    }
}

TEST_F(SaveTest, OnlyAGameThatUsedAHintSavesItsCount) {
    const std::string untouched = savedGameText(120, 40);
    // With all hints left the member is absent, and the loader reads its absence as a new game's
    // count, so nothing is lost.
    EXPECT_EQ(untouched.find("hintsLeft"), std::string::npos);
    // A new game has all its hints, however many the last one left.
    engine->hintsLeft = 0;
    engine->cleanGameDataAndUI();
    EXPECT_EQ(engine->hintsLeft, GameEngine::HINTS_PER_GAME);

    engine->hintsLeft = 1;
    const std::string used = engine->serializeGameConfig();
    // The pattern runs to the closing brace, so it also checks that hintsLeft comes last in
    // "game".
    EXPECT_NE(used.find(R"("isOver":false,"hintsLeft":1})"), std::string::npos) << used;
    freshEngine();
    ASSERT_TRUE(engine->applyGameConfig(used));
    EXPECT_EQ(engine->hintsLeft, 1);
}

TEST_F(SaveTest, TheGameSerialRoundTripsAndAbsentOrDamagedMeansTheGameGetsANewOne) {
    // Unlike the hint count, a damaged serial is not moved to a near value: 2.5 gives 0, not 2. As
    // 0 means no serial, a written 0 is logged as damage, while an absent member is not.
    const LoadedMember cases[] = {
        {"absent, as in older saves", "", 0, false},    {"a serial", R"("gameSerial":17)", 17, false},
        {"zero", R"("gameSerial":0)", 0, true},         {"negative", R"("gameSerial":-3)", 0, true},
        {"a fraction", R"("gameSerial":2.5)", 0, true}, {"text", R"("gameSerial":"17")", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        engine->gameSerial = 9;  // what an earlier document left
        EXPECT_EQ(applyGameMember(c.member), c.logged);
        EXPECT_EQ(engine->gameSerial, c.value);
    }
    // A game without a serial saves as it always has; one with a serial adds it last.
    EXPECT_EQ(savedGameText(120, 40).find("gameSerial"), std::string::npos);
    engine->gameSerial = 17;
    const std::string serial = engine->serializeGameConfig();
    EXPECT_NE(serial.find(R"("isOver":false,"gameSerial":17})"), std::string::npos) << serial;
    freshEngine();
    ASSERT_TRUE(engine->applyGameConfig(serial));
    EXPECT_EQ(engine->gameSerial, 17);
    // A new game has none until it comes into play.
    engine->cleanGameDataAndUI();
    EXPECT_EQ(engine->gameSerial, 0);
}

TEST_F(SaveTest, ASaveThatIsNoFileIsNamedInTheLogAndReplacedBySaving) {
    std::filesystem::create_directories(dataDir / "elsewhere");
    const std::pair<const char*, std::string> cases[] = {
        {"a link to a device", "/dev/null"},
        {"a link to a folder", (dataDir / "elsewhere").string()},
        {"a link to nothing", (dataDir / "missing").string()},
    };
    for (const auto& [what, target] : cases) {
        SCOPED_TRACE(what);
        freshEngine();
        // Removes the entry itself; a link is not followed, so its target stays.
        std::filesystem::remove(savePath());
        std::filesystem::create_symlink(target, savePath());
        std::vector<std::string> lines;
        vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
        engine->loadGameConfig("game.json", false);
        vt::Log::setSink(nullptr);
        // Exactly one line, which has to name what stands in the file's place. Without it this
        // would look like an ordinary first run.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("game.json is ") + what), std::string::npos) << lines[0];
        EXPECT_TRUE(engine->isNew) << "nothing was loaded: a first run";
        engine->setLayer(layer);
        ASSERT_TRUE(engine->saveGameConfig());
        // symlink_status looks at the entry itself. A plain status would follow the link, so a
        // save written through it could pass for a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(savePath())));
    }
    // Saving must replace the link and leave its target alone: the device is still a device, and
    // nothing was written into the folder.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_empty(dataDir / "elsewhere"));
}

TEST_F(SaveTest, OutOfRangeEntriesAreSkipped) {
    freshEngine();
    // Slots run from 0 to 2, shapes from 0 to 30, cell indexes from 0 to 63, rows and columns from
    // 0 to 7. Each bad entry is dropped by itself, and the good ones beside it still load.
    engine->applyGameConfig(
        R"({"blocks":[{"index":3,"indexBlock":1,"color":1},{"index":-1,"indexBlock":1,"color":1},)"
        R"({"index":0,"indexBlock":31,"color":1},{"index":1,"indexBlock":-1,"color":1},{"index":2,"indexBlock":30}],)"
        R"("indexes":[{"index":64,"value":1},{"index":-1,"value":1},{"index":9,"value":2},{"index":10,"value":1},)"
        R"({"value":1}],)"
        R"("boards":[{"color":1,"row":8,"column":0},{"color":1,"row":0,"column":-1},{"color":1,"row":1,"column":2}]})");
    EXPECT_EQ(engine->trayBlocks[0], nullptr);
    EXPECT_EQ(engine->trayBlocks[1], nullptr);
    ASSERT_NE(engine->trayBlocks[2], nullptr);
    EXPECT_EQ(engine->trayBlocks[2]->shape, 30);
    // The entry names no colour, so the piece gets 1.
    EXPECT_EQ(engine->trayBlocks[2]->colour, 1);
    // A value of 2 is not taken as occupied. Index 10 is row 1, column 2, where the occupancy
    // entry and the cell entry agree.
    EXPECT_EQ(engine->boardIndexes[9], 0);
    EXPECT_EQ(engine->boardIndexes[10], 1);
    // An entry without "index" means index 0, but no cell lies there: occupancy follows the
    // cells, so no invisible cell blocks the board.
    EXPECT_EQ(engine->boardIndexes[0], 0);
    int cells = 0;
    for (BlockUnit* u : engine->boardUnits) cells += u != nullptr;
    EXPECT_EQ(cells, 1);
    EXPECT_NE(engine->boardUnits[10], nullptr);
    // An "indexes" entry without "value" would empty an entry that still holds a cell: the cell
    // is kept and so is its occupancy.
    engine->applyGameConfig(R"({"indexes":[{"index":10}]})");
    // The second document was applied without a reset, so cell 10 from the first is still on the
    // board.
    EXPECT_EQ(engine->boardIndexes[10], 1);
    EXPECT_EQ(engine->previewIndexes[10], 1);
}

TEST_F(SaveTest, OccupancyAndCellsThatDisagreeAreMendedInFavourOfTheCells) {
    freshEngine();
    // Index 5 says occupied with no cell; the cell at row 2, column 3 (index 19) says free.
    std::string indexes;
    // All 64 entries are written, so cell 19 is stated to be free and not merely left out.
    for (int i = 0; i < 64; ++i) {
        indexes += (i ? "," : "") + std::string("{\"index\":") + std::to_string(i) +
                   ",\"value\":" + (i == 5 ? "1" : "0") + "}";
    }
    engine->applyGameConfig(R"({"indexes":[)" + indexes + R"(],"boards":[{"color":4,"row":2,"column":3}]})");
    EXPECT_EQ(engine->boardIndexes[5], 0);
    // Both tables have to be mended together, or the preview would go on treating the cell as the
    // document had it.
    EXPECT_EQ(engine->previewIndexes[5], 0);
    EXPECT_EQ(engine->boardIndexes[19], 1);
    EXPECT_EQ(engine->previewIndexes[19], 1);
    ASSERT_NE(engine->boardUnits[19], nullptr);
}

TEST_F(SaveTest, SecondEntryForACellReplacesTheFirstWithoutLeaking) {
    const std::string twice =
        R"({"boards":[{"color":4,"row":2,"column":3},{"color":6,"row":2,"column":3}],)"
        R"("blocks":[{"index":0,"indexBlock":9,"color":2},{"index":0,"indexBlock":24,"color":5}]})";
    const std::string secondOnly =
        R"({"boards":[{"color":6,"row":2,"column":3}],"blocks":[{"index":0,"indexBlock":24,"color":5}]})";
    // Loads a text into an empty engine and returns how many objects are alive, so two texts can
    // be compared by what they leave behind.
    auto liveAfter = [&](const std::string& text) {
        freshEngine();
        engine->applyGameConfig(text);
        runtime->stepFrame();
        return vt::Ref::liveObjects();
    };
    liveAfter(twice);  // warms the texture and frame caches
    freshEngine();
    // The count for an empty engine once the caches are filled. Without the load before it, cached
    // textures would look like a leak.
    const long none = vt::Ref::liveObjects();
    const long duplicated = liveAfter(twice);
    EXPECT_EQ(engine->boardUnits[19]->colour, 6);
    EXPECT_EQ(engine->trayBlocks[0]->shape, 24);
    EXPECT_EQ(engine->trayBlocks[0]->colour, 5);
    EXPECT_EQ(engine->hintBlocks[0]->shape, 24);
    // Both texts end in the same game, so equal counts mean that the replaced cell, piece and hint
    // have been released.
    EXPECT_EQ(duplicated, liveAfter(secondOnly));
    freshEngine();
    EXPECT_EQ(vt::Ref::liveObjects(), none);
}

TEST_F(SaveTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    engine->_score = 11;
    ASSERT_TRUE(engine->saveGameConfig());
    const std::string old = readSave();
    // A file-size limit makes every write fail, even for a privileged user.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default this signal kills a process that writes past its file-size limit. Ignored, it
        // lets the write return an error, which the save can then report.
        signal(SIGXFSZ, SIG_IGN);
        // A saved game is far longer than 64 bytes. The limit applies to the child, so the parent
        // can go on writing.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The score has to change, because an unchanged game would skip the write and report
        // success.
        engine->_score = 22;
        // _exit ends the child without running the exit handlers and test teardown it copied from
        // the parent. The value 0 means that the save admitted its failure.
        _exit(engine->saveGameConfig() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save reported success";
    EXPECT_EQ(readSave(), old);

    // A directory where the file should be: false and a log line.
    std::filesystem::remove(savePath());
    // A folder with something inside cannot be replaced by renaming a file over it.
    std::filesystem::create_directories(savePath() + "/blocked");
    std::vector<std::string> lines;
    vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
    // The child's score of 22 did not reach this process, so the game is as last saved. The save
    // must still notice that its file is gone and try to write.
    EXPECT_FALSE(engine->saveGameConfig());
    vt::Log::setSink(nullptr);
    EXPECT_FALSE(lines.empty());
}

TEST_F(SaveTest, KilledWhileSavingLeavesAWholeFile) {
    trayPiece(0, 24, 2);
    trayPiece(2, 30, 5);
    for (int i : {0, 1, 2, 9, 17, 40, 63}) putCell(i, 3);
    ASSERT_TRUE(engine->saveGameConfig());
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Ends the child by itself should the kill not arrive, so it cannot go on saving for
            // ever.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                // A new score each time keeps the saves from being skipped as unchanged, so the
                // kill is likely to fall into a write.
                engine->_score = i;
                engine->saveGameConfig();
            }
            _exit(0);
        }
        // The wait grows from 3 ms in the first round to 3000 + 1700 * 11 = 21700 microseconds in
        // the last, so the kills fall at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + 1700 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Ended by the signal and not by _exit, so the child was still in its saving loop.
        EXPECT_TRUE(WIFSIGNALED(status));

        const std::string text = readSave();
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        // Whether the kill came before or after the rename, the file has to be one whole document,
        // the old or the new.
        ASSERT_FALSE(doc.HasParseError()) << "round " << round << ": " << text.size() << " bytes";
        freshEngine();
        // The parent loads what the child left on disk, so each round starts from the save that
        // survived the one before.
        ASSERT_TRUE(engine->applyGameConfig(text));
        EXPECT_EQ(engine->trayBlocks[0]->shape, 24);
        EXPECT_EQ(engine->trayBlocks[2]->shape, 30);
        for (int i : {0, 1, 2, 9, 17, 40, 63}) EXPECT_NE(engine->boardUnits[i], nullptr);
        // Put the board back for the next child.
        engine->setLayer(layer);
    }
}

}  // namespace
}  // namespace enginetest
