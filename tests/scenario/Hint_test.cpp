// The hint through the headless driver: H (a tap on the hint button) shows the planner's first
// drop as the placement shadow for about two seconds, a legal drop; three hints a game, counted
// in the saved game so a restart does not give them back, and refused once used up; a saved game
// older than the hint starts with three, and a finished one deals a new game with three.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "BlockConfig.h"
#include "BoardGrid.h"
#include "PlacementPlanner.h"
#include "ScenarioRun.h"

namespace {

std::vector<const rapidjson::Value*> dumps(const ScenarioRun& run) {
    std::vector<const rapidjson::Value*> engines;
    for (const rapidjson::Document* line : run.of("dump")) engines.push_back(&(*line)["engine"]);
    return engines;
}

int logsStartingWith(const ScenarioRun& run, const std::string& prefix) {
    int n = 0;
    for (const rapidjson::Document* line : run.of("log"))
        n += std::string((*line)["text"].GetString()).rfind(prefix, 0) == 0;
    return n;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The board and tray of a dump, as the planner sees them.
BoardGrid boardOf(const rapidjson::Value& engine) {
    BoardGrid board;
    int i = 0;
    for (const auto& entry : engine["indexes"].GetArray()) board[i++] = entry.GetInt();
    return board;
}

PlacementPlanner::Tray trayOf(const rapidjson::Value& engine) {
    PlacementPlanner::Tray tray;
    for (const auto& piece : engine["tray"].GetArray())
        tray[piece["slot"].GetInt()] = PlacementPlanner::shapeOf(BLOCK_SHAPES[piece["shape"].GetInt()]);
    return tray;
}

// The shadow of dump `shown` is a drop of its piece where it fits, the planner's first on the
// board as `before` (the dump before the press) had it: the press changed nothing on it.
void expectThePlannersFirstDrop(const rapidjson::Value& shown, const rapidjson::Value& before) {
    const int slot = shown["hint"]["slot"].GetInt();
    const int index = shown["hint"]["index"].GetInt();
    const BoardGrid board = boardOf(shown);
    EXPECT_EQ(board, boardOf(before));
    const PlacementPlanner::Tray tray = trayOf(shown);
    ASSERT_TRUE(slot >= 0 && slot < 3 && tray[slot]) << slot;
    EXPECT_TRUE(board.fits(index, *tray[slot])) << "the shadow lies where its piece fits";
    const auto plan = PlacementPlanner::planTray(board, tray);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(slot, plan->first().slot);
    EXPECT_EQ(index, plan->first().index);
}

// A half-full board on which the pieces have many places and some clears.
const std::vector<SavedCell> kBusyBoard = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6},
                                           {1, 0, 7}, {1, 1, 1}, {1, 2, 2}, {1, 5, 3}, {1, 6, 4}, {1, 7, 5},
                                           {2, 0, 6}, {2, 7, 7}, {3, 0, 1}, {3, 3, 2}, {3, 4, 3}, {4, 0, 4},
                                           {5, 5, 5}, {5, 6, 6}, {6, 6, 7}, {7, 1, 1}, {7, 2, 2}, {7, 3, 3}};

TEST(Hint, ShowsThePlannersFirstDropAsTheShadowForAboutTwoSeconds) {
    ScenarioOptions options;
    options.gameJson = savedGame(300, 40, kBusyBoard, {{0, 1, 2}, {1, 9, 4}, {2, 4, 6}});
    ScenarioRun run =
        playScenario("frames 200\ndump\nkey h\nframes 2\ndump\nframes 100\ndump\nframes 40\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto engines = dumps(run);
    ASSERT_EQ(engines.size(), 4u);
    // A saved game without the key: three hints, none showing.
    EXPECT_EQ((*engines[0])["hintsLeft"].GetInt(), 3);
    EXPECT_TRUE((*engines[0])["hint"].IsNull());

    const rapidjson::Value& shown = *engines[1];
    ASSERT_TRUE(shown["hint"].IsObject()) << run.logs();
    EXPECT_EQ(shown["hintsLeft"].GetInt(), 2);
    expectThePlannersFirstDrop(shown, *engines[0]);

    // Still there a little before two seconds, gone a little after.
    EXPECT_TRUE((*engines[2])["hint"].IsObject());
    EXPECT_TRUE((*engines[3])["hint"].IsNull());
    EXPECT_EQ(run.count("sound", "file", "res/sounds/button.mp3"), 1);
}

TEST(Hint, TapsWhileTheShadowShowsSpendNoMoreHints) {
    ScenarioOptions options;
    options.gameJson = savedGame(300, 40, kBusyBoard, {{0, 1, 2}, {1, 9, 4}, {2, 4, 6}});
    // Two taps in one frame, a third in the next, then H: one shadow, one hint spent.
    const std::string tap = "down 320 52\nup 320 52\n";
    ScenarioRun run = playScenario(
        "frames 200\n" + tap + tap + "frames 1\n" + tap + "frames 1\nkey h\nframes 1\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE((*engine)["hint"].IsObject()) << run.logs();
    EXPECT_EQ((*engine)["hintsLeft"].GetInt(), 2);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/button.mp3"), 1);
    EXPECT_EQ(logsStartingWith(run, "PlayScene: hint:"), 1);
}

TEST(Hint, ThePauseMenuStopsTheShadowsTwoSeconds) {
    ScenarioOptions options;
    options.gameJson = savedGame(300, 40, kBusyBoard, {{0, 1, 2}, {1, 9, 4}, {2, 4, 6}});
    // A second of the shadow, three under the menu, then the rest of it once the menu is shut.
    ScenarioRun run = playScenario(
        "frames 200\nkey h\nframes 60\nkey escape\nframes 180\ndump\nkey escape\nframes 30\ndump\nframes "
        "60\ndump\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto engines = dumps(run);
    ASSERT_EQ(engines.size(), 3u);
    EXPECT_TRUE((*engines[0])["paused"].GetBool());
    EXPECT_TRUE((*engines[0])["hint"].IsObject()) << "kept under the menu";
    EXPECT_FALSE((*engines[1])["paused"].GetBool());
    EXPECT_TRUE((*engines[1])["hint"].IsObject()) << "what was left of its time goes on";
    EXPECT_TRUE((*engines[2])["hint"].IsNull());
    EXPECT_EQ((*engines[2])["hintsLeft"].GetInt(), 2);
}

TEST(Hint, ADragTakesTheShadowAwayAtOnce) {
    ScenarioOptions options;
    options.gameJson = savedGame(300, 40, {}, {{0, 0, 2}, {1, 0, 5}, {2, 0, 7}});
    ScenarioRun run = playScenario("frames 200\nkey h\nframes 2\ndump\nkey 3\nframes 2\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto engines = dumps(run);
    ASSERT_EQ(engines.size(), 2u);
    ASSERT_TRUE((*engines[0])["hint"].IsObject()) << run.logs();
    EXPECT_TRUE((*engines[1])["hint"].IsNull());
}

TEST(Hint, ThreeAGameSurvivingARestartThenRefused) {
    const std::string data = freshFolder("hint-count-data");
    ScenarioOptions options;
    options.dataDir = data;
    options.gameJson = savedGame(300, 40, kBusyBoard, {{0, 0, 2}, {1, 1, 4}, {2, 2, 6}});
    ScenarioRun first = playScenario("frames 200\nkey h\nframes 150\nkey h\nframes 150\ndump\n", options);
    ASSERT_EQ(first.exitCode, 0) << first.logs();
    ASSERT_NE(first.lastDump(), nullptr);
    EXPECT_EQ((*first.lastDump())["hintsLeft"].GetInt(), 1);
    // Saved in the frame of each press, not only at the end of the run.
    for (const rapidjson::Document* line : first.of("log")) {
        if (std::string((*line)["text"].GetString()).rfind("PlayScene: hint:", 0) != 0)
            continue;
        bool saved = false;
        for (const rapidjson::Document* save : first.of("save"))
            saved = saved || (*save)["frame"].GetUint() == (*line)["frame"].GetUint();
        EXPECT_TRUE(saved) << "frame " << (*line)["frame"].GetUint();
    }
    EXPECT_NE(fileText(data + "/game.json").find("\"hintsLeft\":1"), std::string::npos);

    ScenarioOptions again;
    again.dataDir = data;
    ScenarioRun second =
        playScenario("frames 200\ndump\nkey h\nframes 150\ndump\nkey h\nframes 2\ndump\n", again);
    ASSERT_EQ(second.exitCode, 0) << second.logs();
    const auto engines = dumps(second);
    ASSERT_EQ(engines.size(), 3u);
    EXPECT_EQ((*engines[0])["hintsLeft"].GetInt(), 1);
    EXPECT_EQ((*engines[1])["hintsLeft"].GetInt(), 0);
    // Used up: no shadow, no sound, the count stays, and the log says why.
    EXPECT_TRUE((*engines[2])["hint"].IsNull());
    EXPECT_EQ((*engines[2])["hintsLeft"].GetInt(), 0);
    EXPECT_EQ(second.count("sound", "file", "res/sounds/button.mp3"), 1);
    EXPECT_EQ(logsStartingWith(second, "PlayScene: no hints left in this game"), 1);
}

TEST(Hint, NoHintInTheTutorial) {
    ScenarioOptions options;
    options.firstLaunch = true;
    ScenarioRun run = playScenario("frames 200\nkey h\nframes 2\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE((*engine)["isNew"].GetBool()) << "the first lesson runs";
    EXPECT_TRUE((*engine)["hint"].IsNull());
    EXPECT_EQ((*engine)["hintsLeft"].GetInt(), 3);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/button.mp3"), 0);
}

// The power mode reached by play: a board that the first tray clears twelve lines of, then
// drops chosen (by a search for clears of two or more lines over the deals of seed 5) until the
// meter is full, each made from the keyboard: the piece lifted, the target put in the lower-left
// corner, then moved to the drop's cell.
std::string playToThePowerMode() {
    const std::pair<int, int> drops[] = {{0, 7},  {1, 0},  {2, 24}, {1, 1},  {2, 25}, {0, 48}, {1, 8},
                                         {0, 20}, {2, 22}, {0, 2},  {2, 12}, {1, 0},  {0, 25}, {2, 50},
                                         {1, 18}, {0, 1},  {2, 6},  {1, 24}, {1, 40}, {2, 48}, {0, 9},
                                         {0, 23}, {1, 26}, {2, 5},  {0, 0}};
    std::string script = "frames 200\n";
    for (const auto& [slot, index] : drops) {
        script += "key " + std::to_string(slot + 1) + "\n";
        for (int i = 0; i < 7; ++i) script += "key left\nkey down\n";
        for (int i = 0; i < BoardGrid::columnOf(index); ++i) script += "key right\n";
        for (int i = 0; i < BoardGrid::rowOf(index); ++i) script += "key up\n";
        script += "key enter\nframes 100\n";
    }
    return script;
}

TEST(Hint, InThePowerModeTheShadowIsALegalDropAndALiftedCellTakesItAwayWithoutAHint) {
    ScenarioOptions options;
    options.seed = 5;
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (r < 5 ? c < 7 : c != 6)
                cells.push_back({r, c, 1 + (r * 8 + c) % 7});
    options.gameJson = savedGame(500, 0, cells, {{0, 29, 3}, {1, 3, 4}, {2, 3, 5}});
    // H; Enter lifts the board cell nearest the cursor; H while it is held; Esc puts it back; H.
    ScenarioRun run =
        playScenario(playToThePowerMode() +
                         "dump\nkey h\nframes 2\ndump\nkey enter\nframes 2\ndump\nkey h\nframes "
                         "2\ndump\nkey escape\nframes 2\nkey h\nframes 2\ndump\n",
                     options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto engines = dumps(run);
    ASSERT_EQ(engines.size(), 5u);
    const rapidjson::Value& reached = *engines[0];
    ASSERT_TRUE(reached["bufferOn"].GetBool()) << "the drops no longer fill the meter: the deals changed";
    ASSERT_EQ(reached["state"].GetInt(), 9) << "Play";
    EXPECT_EQ(reached["hintsLeft"].GetInt(), 3);

    // The shadow: the planner's first drop on the board as it is, where its piece fits.
    const rapidjson::Value& shown = *engines[1];
    ASSERT_TRUE(shown["hint"].IsObject()) << run.logs();
    EXPECT_TRUE(shown["bufferOn"].GetBool());
    EXPECT_EQ(shown["hintsLeft"].GetInt(), 2);
    expectThePlannersFirstDrop(shown, reached);
    const BoardGrid board = boardOf(shown);
    const int slot = shown["hint"]["slot"].GetInt();
    const int index = shown["hint"]["index"].GetInt();

    // A lifted cell changes the board: the shadow goes, and while the cell is held H gives none
    // and spends none.
    EXPECT_TRUE((*engines[2])["hint"].IsNull());
    const BoardGrid holding = boardOf(*engines[2]);
    EXPECT_EQ(std::count(holding.begin(), holding.end(), 1), std::count(board.begin(), board.end(), 1) - 1)
        << "a cell is in the hand";
    EXPECT_TRUE((*engines[3])["hint"].IsNull());
    EXPECT_EQ((*engines[3])["hintsLeft"].GetInt(), 2);
    // Put back, the board is as before and the next hint shows the same drop.
    EXPECT_EQ(boardOf(*engines[4]), board);
    ASSERT_TRUE((*engines[4])["hint"].IsObject());
    EXPECT_EQ((*engines[4])["hint"]["slot"].GetInt(), slot);
    EXPECT_EQ((*engines[4])["hint"]["index"].GetInt(), index);
    EXPECT_EQ((*engines[4])["hintsLeft"].GetInt(), 1);
    EXPECT_EQ(logsStartingWith(run, "PlayScene: hint:"), 2);
}

TEST(Hint, AFinishedGameDealsANewOneWithThreeHints) {
    ScenarioOptions options;
    std::string json = savedGame(300, 40, {{0, 0, 1}}, {{0, 0, 2}});
    // The finished game had used its hints.
    const std::string over = "\"isOver\":false}";
    json.replace(json.find(over), over.size(), "\"isOver\":true,\"hintsLeft\":0}");
    options.gameJson = json;
    ScenarioRun run = playScenario("frames 200\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    ASSERT_NE(run.lastDump(), nullptr);
    EXPECT_EQ((*run.lastDump())["hintsLeft"].GetInt(), 3);
}

}  // namespace
