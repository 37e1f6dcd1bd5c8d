// The statistics through the real executable: a game over adds exactly one game (its score, its
// lines, the best), a kill right after loses none of it, and the page opens from game over, new
// best and the pause menu, once however fast the taps come, and closes again.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "ScenarioRun.h"

namespace {

// The board full but its diagonal; a single cell in slot 0 and the 3 x 3 square in slot 1.
// Dropping the cell on row 0, column 0 clears that row and that column (2 lines, 31 points);
// the square then fits nowhere and the game is over.
std::string lastMove(int best, int score) {
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (r != c)
                cells.push_back({r, c, 1 + (r * 8 + c) % 7});
    return savedGame(best, score, cells, {{0, 0, 5}, {1, 24, 3}});
}

// The cell rides 167.5 units above the finger: its centre lands on row 0, column 0.
const std::string kLastDrag = "drag 120 190 58.25 218 20\n";

// What the store holds before: two games, and three pieces of the game being resumed.
const char* kEarlierStats = R"({"statsGamesPlayed": 2, "statsScoreTotal": 300, "statsBestScore": 250,
    "statsLinesCleared": 7, "statsBestCombo": 1, "statsLongestGame": 3, "statsRecent1": 200,
    "statsRecent2": 100, "statsGamePieces": 3})";

std::vector<int> ints(const rapidjson::Value& array) {
    std::vector<int> out;
    for (const auto& v : array.GetArray()) out.push_back(v.GetInt());
    return out;
}

// The figures after the last move from `lastMove(best, 40)`: 71 points, 2 lines, a fourth piece.
void expectOneMoreGame(const rapidjson::Value& stats, int best) {
    EXPECT_EQ(stats["gamesPlayed"].GetInt(), 3);
    EXPECT_EQ(stats["totalScore"].GetInt64(), 371);
    EXPECT_EQ(stats["averageScore"].GetInt(), 123);
    EXPECT_EQ(stats["bestScore"].GetInt(), best);
    EXPECT_EQ(stats["linesCleared"].GetInt(), 9);
    EXPECT_EQ(stats["longestGame"].GetInt(), 4);
    EXPECT_EQ(stats["gamePieces"].GetInt(), 0);
    EXPECT_EQ(ints(stats["recent"]), (std::vector<int>{100, 200, 71}));
}

// Plays `script` on `data`, then dumps every 20 frames and is killed (SIGKILL) as soon as a dump
// shows `scene`; that dump goes into `shown`. A failure when the scene never showed.
::testing::AssertionResult killedOn(const std::string& data, const std::string& work,
                                    const std::string& script, const std::string& scene,
                                    rapidjson::Document& shown) {
    std::string full = script;
    for (int i = 0; i < 3000; ++i) full += "dump\nframes 20\n";
    std::ofstream(work + "/script.txt") << full;
    const std::string trace = work + "/trace.jsonl";
    const pid_t game =
        gameprocess::spawn(gameprocess::headless({"--check-invariants", "--seed", "3", "--data-dir", data,
                                                  "--script", work + "/script.txt", "--trace", trace}),
                           "", work + "/err.txt");
    const bool seen = gameprocess::awaitLine(
        trace,
        [&scene](const rapidjson::Document& line) {
            return gameprocess::isType(line, "dump") && line["engine"]["scene"].GetString() == scene;
        },
        shown);
    kill(game, SIGKILL);
    if (gameprocess::wait(game) != 128 + SIGKILL)
        return ::testing::AssertionFailure() << "the game ended before it was killed";
    if (!seen)
        return ::testing::AssertionFailure() << "no " << scene;
    return ::testing::AssertionSuccess();
}

TEST(Statistics, AGameOverAddsOneGameAndAKillRightAfterLosesNothing) {
    const std::string data = freshFolder("stats-kill-data");
    const std::string work = freshFolder("stats-kill-work");
    std::ofstream(data + "/game.json") << lastMove(900, 40);
    std::ofstream(data + "/UserDefault.json") << kEarlierStats;
    // Killed as soon as a dump shows the game-over screen.
    rapidjson::Document over;
    ASSERT_TRUE(killedOn(data, work, "frames 200\n" + kLastDrag + "frames 400\n", "PlayFinishScene", over));
    {
        SCOPED_TRACE("at the game-over screen");
        EXPECT_EQ(over["engine"]["score"].GetInt(), 71);
        expectOneMoreGame(over["engine"]["stats"], 900);
    }

    ScenarioOptions again;
    again.dataDir = data;
    const ScenarioRun restarted = playScenario("frames 200\ndump\nquit\n", again);
    ASSERT_EQ(restarted.exitCode, 0) << restarted.logs();
    const rapidjson::Value* engine = restarted.lastDump();
    ASSERT_NE(engine, nullptr);
    SCOPED_TRACE("after the kill");
    EXPECT_EQ(std::string((*engine)["scene"].GetString()), "PlayScene");
    EXPECT_EQ((*engine)["score"].GetInt(), 0) << "a new game";
    expectOneMoreGame((*engine)["stats"], 900);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(work);
}

// A kill between the settings' flush at game over and the game's last save: the statistics and
// the counters hold the finished game, the saved game still holds it in play. The next start
// resumes it and it ends a second time; it must still count once.
struct KillBetweenCase {
    const char* name;
    int best;           // the best score before the game, which ends at 71
    const char* scene;  // the result screen
    int records;        // the record counter after the game (1 before)
    int statsBest;      // the best score of the statistics after it (250 before)
};

class KilledBetweenTheWrites : public testing::TestWithParam<KillBetweenCase> {};

int storedSetting(const std::string& data, const char* key) {
    rapidjson::Document settings;
    settings.Parse(gameprocess::readFile(data + "/UserDefault.json").c_str());
    if (settings.HasParseError() || !settings.IsObject() || !settings.HasMember(key) ||
        !settings[key].IsInt())
        return -1;
    return settings[key].GetInt();
}

TEST_P(KilledBetweenTheWrites, TheResumedGameEndsAgainAndCountsOnce) {
    const KillBetweenCase& c = GetParam();
    const std::string data = freshFolder(std::string("stats-between-data-") + c.name);
    const std::string work = freshFolder(std::string("stats-between-work-") + c.name);
    std::ofstream(data + "/game.json") << lastMove(c.best, 40);
    std::string earlier = kEarlierStats;
    earlier.insert(1, R"("gameOverCount": 4, "recordCount": 1, )");
    std::ofstream(data + "/UserDefault.json") << earlier;
    ScenarioOptions options;
    options.dataDir = data;

    // The last move, up to the end's first moment: nothing fits any more; the saved game (on disk
    // at the dump) is the game still in play, with the serial the game gave it.
    const ScenarioRun last = playScenario("frames 200\n" + kLastDrag + "frames 60\ndump\nquit\n", options);
    ASSERT_EQ(last.exitCode, 0) << last.logs();
    ASSERT_NE(last.lastDump(), nullptr);
    ASSERT_EQ((*last.lastDump())["state"].GetInt(), 12) << "CannotDrop";
    const std::string inPlay = gameprocess::readFile(data + "/game.json");
    ASSERT_NE(inPlay.find(R"("isOver":false)"), std::string::npos);
    ASSERT_NE(inPlay.find(R"("gameSerial":)"), std::string::npos) << inPlay;

    // The end, killed on the result screen; then the saved game is put back as it was before the
    // end's save: what the disk holds when the kill falls between the two writes.
    rapidjson::Document over;
    ASSERT_TRUE(killedOn(data, work, "frames 10\n", c.scene, over));
    {
        SCOPED_TRACE("at the first end");
        expectOneMoreGame(over["engine"]["stats"], c.statsBest);
    }
    ASSERT_EQ(storedSetting(data, "gameOverCount"), 5);
    ASSERT_EQ(storedSetting(data, "recordCount"), c.records);
    std::ofstream(data + "/game.json", std::ios::trunc) << inPlay;

    const ScenarioRun again = playScenario("frames 400\ndump\nquit\n", options);
    ASSERT_EQ(again.exitCode, 0) << again.logs();
    const rapidjson::Value* engine = again.lastDump();
    ASSERT_NE(engine, nullptr);
    SCOPED_TRACE("after the second end");
    EXPECT_EQ(std::string((*engine)["scene"].GetString()), c.scene) << "the resumed game ended again";
    EXPECT_EQ((*engine)["score"].GetInt(), 71);
    expectOneMoreGame((*engine)["stats"], c.statsBest);
    EXPECT_EQ(storedSetting(data, "gameOverCount"), 5);
    EXPECT_EQ(storedSetting(data, "recordCount"), c.records);
    EXPECT_NE(again.logs().find("not counted again"), std::string::npos) << again.logs();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Ends, KilledBetweenTheWrites,
                         testing::Values(KillBetweenCase{"GameOver", 900, "PlayFinishScene", 1, 900},
                                         KillBetweenCase{"NewBest", 50, "PlayBestScene", 2, 250}),
                         [](const testing::TestParamInfo<KillBetweenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Statistics, ANewBestCountsTheGameAndItsScoreIsTheBest) {
    ScenarioOptions options;
    options.gameJson = lastMove(50, 40);
    options.dataDir = freshFolder("stats-best-data");
    std::ofstream(options.dataDir + "/UserDefault.json") << R"({"statsBestScore": 60})";
    const ScenarioRun run = playScenario("frames 200\n" + kLastDrag + "frames 400\ndump\nquit\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(std::string((*engine)["scene"].GetString()), "PlayBestScene");
    const rapidjson::Value& stats = (*engine)["stats"];
    EXPECT_EQ(stats["gamesPlayed"].GetInt(), 1);
    EXPECT_EQ(stats["bestScore"].GetInt(), 71);
    EXPECT_EQ(stats["linesCleared"].GetInt(), 2);
    EXPECT_EQ(stats["bestCombo"].GetInt(), 1) << "the first clear of a game";
    EXPECT_EQ(ints(stats["recent"]), std::vector<int>{71});
    std::filesystem::remove_all(options.dataDir);
}

TEST(Statistics, ReplayFromThePauseMenuIsNoGamePlayedButKeepsItsLines) {
    ScenarioOptions options;
    // One cell from a full row 0: the single cell completes it.
    std::vector<SavedCell> cells;
    for (int c = 1; c < 8; ++c) cells.push_back({0, c, 2});
    options.gameJson = savedGame(500, 0, cells, {{0, 0, 5}, {1, 9, 3}, {2, 14, 6}});
    const ScenarioRun run = playScenario("frames 200\n" + kLastDrag +
                                             "frames 90\ndown 566 1059\nframes 1\nup 566 1059\nframes 40\n"
                                             "down 566 974\nframes 1\nup 566 974\nframes 60\ndump\nquit\n",
                                         options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ((*engine)["score"].GetInt(), 0) << "the replay started a new game";
    const rapidjson::Value& stats = (*engine)["stats"];
    EXPECT_EQ(stats["gamesPlayed"].GetInt(), 0);
    EXPECT_EQ(stats["linesCleared"].GetInt(), 1);
    EXPECT_EQ(stats["gamePieces"].GetInt(), 0);
    EXPECT_EQ(stats["recent"].Size(), 0u);
}

// --- the page ------------------------------------------------------------------------------

struct PageCase {
    const char* name;
    std::string frameSize;
    int best;               // > 0: starts at the end of a game of 60 points, else in play
    std::string reach;      // script from the start to the screen the page opens from
    std::string openAt;     // the button that opens it
    std::string closeAt;    // the page's close button
    const char* scene;      // the screen under the page
    const char* openSound;  // the click of the opening button
};

std::string tapTwice(const std::string& at) {
    // As fast as fingers go: the second tap lands two frames after the first.
    return "down " + at + "\nframes 1\nup " + at + "\nframes 1\ndown " + at + "\nframes 1\nup " + at + "\n";
}

// The saved game the page cases start from: with a best score, a game of 60 points on a board full
// but for its diagonal; without, an empty board in play.
std::string pageGame(int best) {
    std::vector<SavedCell> stuck;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
            if (r != col)
                stuck.push_back({r, col, 1 + (r * 8 + col) % 7});
    return best > 0 ? savedGame(best, 60, stuck, {{0, 1, 2}, {1, 2, 3}, {2, 4, 4}})
                    : savedGame(500, 0, {}, {{0, 1, 2}, {1, 2, 3}, {2, 4, 4}});
}

int countSound(const ScenarioRun& run, const std::string& file, unsigned fromFrame) {
    int n = 0;
    for (const rapidjson::Document* l : run.of("sound"))
        n += (*l)["frame"].GetUint() >= fromFrame && file == (*l)["file"].GetString();
    return n;
}

class StatsPage : public testing::TestWithParam<PageCase> {};

TEST_P(StatsPage, OpensOnceAndClosesBackToItsScreen) {
    const PageCase& c = GetParam();
    ScenarioOptions options;
    options.frameSize = c.frameSize;
    options.gameJson = pageGame(c.best);
    const std::string script = c.reach + "dump\n" + tapTwice(c.openAt) + "frames 60\ndump\n" +
                               tapTwice(c.closeAt) + "frames 60\ndump\nquit\n";
    const ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 3u);
    const rapidjson::Value& before = (*dumps[0])["engine"];
    const rapidjson::Value& open = (*dumps[1])["engine"];
    const rapidjson::Value& closed = (*dumps[2])["engine"];
    ASSERT_EQ(std::string(before["scene"].GetString()), c.scene);
    EXPECT_FALSE(before["stats"]["pageOpen"].GetBool());
    EXPECT_TRUE(open["stats"]["pageOpen"].GetBool());
    EXPECT_EQ(open["stats"]["bars"].GetInt(), static_cast<int>(open["stats"]["recent"].Size()));
    EXPECT_FALSE(closed["stats"]["pageOpen"].GetBool());
    EXPECT_EQ(std::string(closed["scene"].GetString()), c.scene) << "the screen below is still there";
    EXPECT_EQ(closed["paused"].GetBool(), before["paused"].GetBool()) << "the pause menu stays as it was";
    const unsigned from = (*dumps[0])["frame"].GetUint();
    const unsigned closing = (*dumps[1])["frame"].GetUint();
    EXPECT_EQ(countSound(run, c.openSound, from) - countSound(run, c.openSound, closing), 1) << "opened once";
    EXPECT_EQ(countSound(run, "res/sounds/block_down.mp3", closing), 1) << "closed once";
}

TEST(StatsPageKeys, EscapeClosesThePageAndLeavesThePauseMenuOpen) {
    ScenarioOptions options;
    options.gameJson = savedGame(500, 0, {}, {{0, 1, 2}, {1, 2, 3}, {2, 4, 4}});
    const ScenarioRun run = playScenario(
        "frames 200\nkey escape\nframes 40\ndown 566 806\nframes 1\nup 566 806\nframes 60\ndump\n"
        "key escape\nframes 60\ndump\nkey escape\nframes 60\ndump\nquit\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE((*dumps[0])["engine"]["stats"]["pageOpen"].GetBool());
    EXPECT_FALSE((*dumps[1])["engine"]["stats"]["pageOpen"].GetBool());
    EXPECT_TRUE((*dumps[1])["engine"]["paused"].GetBool()) << "the menu is still open";
    EXPECT_FALSE((*dumps[2])["engine"]["paused"].GetBool()) << "the next Escape closes the menu";
}

// The keys over the page, through the driver's `key`: Escape closes it as its close button does
// (over a result screen too), M switches the sound under it, and both obey the page's gate: a key
// while the page is still coming does nothing, and two at once close it once.
struct PageKeyCase {
    const char* name;
    std::string frameSize;
    int best;           // as in PageCase
    std::string reach;  // script to the screen the page opens from
    std::string openAt;
    std::string keys;  // right after the tap that opens the page
    bool stillOpen;
    bool muted;
    const char* scene;
};

class PageKeys : public testing::TestWithParam<PageKeyCase> {};

// The lines after `line` in `run` that are `type` lines with `file`.
int linesAfter(const ScenarioRun& run, const rapidjson::Document* line, const char* type,
               const std::string& file) {
    int n = 0;
    bool after = false;
    for (const auto& l : run.lines) {
        if (l.get() == line)
            after = true;
        else if (after && std::string((*l)["type"].GetString()) == type && (*l)["file"].GetString() == file)
            ++n;
    }
    return n;
}

TEST_P(PageKeys, ObeyThePagesGate) {
    const PageKeyCase& c = GetParam();
    ScenarioOptions options;
    options.frameSize = c.frameSize;
    options.gameJson = pageGame(c.best);
    const ScenarioRun run = playScenario(c.reach + "down " + c.openAt + "\nframes 1\nup " + c.openAt +
                                             "\ndump\n" + c.keys + "frames 60\ndump\nquit\n",
                                         options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 2u);
    const rapidjson::Value& opened = (*dumps[0])["engine"];
    const rapidjson::Value& after = (*dumps[1])["engine"];
    ASSERT_TRUE(opened["stats"]["pageOpen"].GetBool()) << run.logs();
    EXPECT_EQ(after["stats"]["pageOpen"].GetBool(), c.stillOpen);
    EXPECT_EQ(after["mute"].GetBool(), c.muted);
    EXPECT_EQ(std::string(after["scene"].GetString()), c.scene);
    EXPECT_EQ(after["paused"].GetBool(), opened["paused"].GetBool()) << "the pause menu stays as it was";
    EXPECT_EQ(linesAfter(run, dumps[0], "sound", "res/sounds/block_down.mp3"), c.stillOpen ? 0 : 1)
        << "the page's closing click, once or not at all";
}

const std::string kPauseReach = "frames 200\ndown 566 1059\nframes 1\nup 566 1059\nframes 40\n";

INSTANTIATE_TEST_SUITE_P(
    Keys, PageKeys,
    testing::Values(PageKeyCase{"EscapeTwiceOnGameOver", "640x1136", 100, "frames 600\n", "560 1060",
                                "frames 60\nkey escape\nkey escape\n", false, false, "PlayFinishScene"},
                    PageKeyCase{"EscapeTwiceOnNewBest", "640x1136", 50, "frames 600\n", "560 1060",
                                "frames 60\nkey escape\nframes 1\nkey escape\n", false, false,
                                "PlayBestScene"},
                    PageKeyCase{"EscapeTwiceOnGameOverTall", "1125x2436", 100, "frames 600\n", "560 1300",
                                "frames 60\nkey escape\nframes 2\nkey escape\n", false, false,
                                "PlayFinishScene"},
                    PageKeyCase{"EscapeWhileThePageComesOnNewBest", "640x1136", 50, "frames 600\n",
                                "560 1060", "frames 2\nkey escape\n", true, false, "PlayBestScene"},
                    PageKeyCase{"EscapeTwiceOverThePauseMenu", "640x1136", 0, kPauseReach, "566 806",
                                "frames 60\nkey escape\nkey escape\n", false, false, "PlayScene"},
                    PageKeyCase{"MOverThePauseMenu", "640x1136", 0, kPauseReach, "566 806",
                                "frames 60\nkey m\n", true, true, "PlayScene"},
                    PageKeyCase{"MTwiceOverThePauseMenu", "640x1136", 0, kPauseReach, "566 806",
                                "frames 60\nkey m\nkey m\n", true, false, "PlayScene"},
                    PageKeyCase{"MWhileThePageComes", "640x1136", 0, kPauseReach, "566 806",
                                "frames 2\nkey m\n", true, false, "PlayScene"}),
    [](const testing::TestParamInfo<PageKeyCase>& info) { return std::string(info.param.name); });

const std::string kToGameOver = "frames 600\n";
const std::string kToPause = "frames 200\ndown 566 1059\nframes 1\nup 566 1059\nframes 40\n";

INSTANTIATE_TEST_SUITE_P(
    Screens, StatsPage,
    testing::Values(PageCase{"GameOver", "640x1136", 100, kToGameOver, "560 1060", "320 200",
                             "PlayFinishScene", "res/sounds/block_down.mp3"},
                    PageCase{"NewBest", "640x1136", 50, kToGameOver, "560 1060", "320 200", "PlayBestScene",
                             "res/sounds/block_down.mp3"},
                    PageCase{"NewBestTall", "1125x2436", 50, kToGameOver, "560 1300", "320 325",
                             "PlayBestScene", "res/sounds/block_down.mp3"},
                    PageCase{"GameOverTall", "1125x2436", 100, kToGameOver, "560 1300", "320 325",
                             "PlayFinishScene", "res/sounds/block_down.mp3"},
                    PageCase{"Pause", "640x1136", 0, kToPause, "566 806", "320 200", "PlayScene",
                             "res/sounds/button.mp3"},
                    PageCase{"PauseTall", "1125x2436", 0,
                             "frames 200\ndown 566 1219\nframes 1\nup 566 1219\nframes 40\n", "566 966",
                             "320 325", "PlayScene", "res/sounds/button.mp3"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
