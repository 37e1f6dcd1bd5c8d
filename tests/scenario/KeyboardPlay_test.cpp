// The real game played from the keyboard alone through the headless driver: pieces lifted with
// 1, 2, 3 and Tab, aimed with the arrows and placed with Enter or Space land exactly where a
// drag to the same cell lands them; Esc puts a piece back, and opens and closes the pause menu;
// M switches the sound from the menu and from the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScenarioRun.h"

namespace {

std::vector<int> occupied(const rapidjson::Value& engine) {
    std::vector<int> indexes;
    for (const auto& cell : engine["cells"].GetArray())
        indexes.push_back(cell["row"].GetInt() * 8 + cell["column"].GetInt());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// An empty board and three single cells in the tray: each lands on the cell it is aimed at.
TEST(KeyboardPlay, ThreePiecesLiftedAimedAndPlacedFromTheKeyboardOnly) {
    ScenarioOptions options;
    options.gameJson = savedGame(100, 10, {}, {{0, 0, 2}, {1, 0, 5}, {2, 0, 7}});
    ScenarioRun run = playScenario(
        "frames 160\n"
        "key 1\nframes 2\nkey enter\nframes 30\n"                      // the middle: row 3, column 3
        "key 2\nkey right\nkey right\nkey up\nkey space\nframes 30\n"  // row 4, column 5
        "key tab\nkey left\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\nframes 30\n"
        "dump\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* e = run.lastDump();
    ASSERT_NE(e, nullptr);
    // The third one was pressed down past the board's edge: it stays on row 0.
    EXPECT_EQ(occupied(*e), (std::vector<int>{4, 27, 37})) << run.logs();
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_up.mp3"), 3);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_down.mp3"), 3);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_back.mp3"), 0);
}

// Esc with a piece held sends it home as a released drag would; a piece aimed where it does not
// fit shows no hint and flies home on Enter; a piece asked for while another flies home comes
// up once that one has landed in the tray.
TEST(KeyboardPlay, PiecesGoHomeByTheRulesOfTheDrag) {
    ScenarioOptions options;
    options.gameJson = savedGame(100, 10, {{3, 3, 1}}, {{0, 0, 2}, {1, 1, 5}});
    ScenarioRun run = playScenario(
        "frames 160\n"
        "key 1\nframes 2\nkey escape\nframes 30\n"         // held, then put back
        "key 1\nframes 2\nkey enter\nframes 30\n"          // aimed at the occupied middle: home
        "key 1\nkey 2\nframes 40\nkey enter\nframes 30\n"  // 2 waits for 1's flight home
        "dump\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* e = run.lastDump();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_back.mp3"), 4) << run.logs();
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_up.mp3"), 4);
    EXPECT_EQ(occupied(*e), (std::vector<int>{27})) << "the two-cell piece aimed at 3,3 covers it";
    EXPECT_EQ((*e)["tray"].Size(), 2u);
}

TEST(KeyboardPlay, EscapeOpensAndClosesThePauseMenuAndMSwitchesTheSound) {
    ScenarioOptions options;
    options.gameJson = savedGame(100, 10, {}, {{0, 0, 2}});
    ScenarioRun run = playScenario(
        "frames 160\n"
        "key escape\nframes 40\ndump\n"                    // open
        "key escape\nframes 40\ndump\n"                    // closed
        "key escape\nframes 40\nkey m\nframes 40\ndump\n"  // the menu's sound button: off, menu closes
        "key m\nframes 5\ndump\n"                          // from the board: on again
        "key 1\nkey escape\nframes 30\ndump\n",            // Esc with a piece held opens no menu
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    std::vector<const rapidjson::Document*> dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 5u);
    auto engine = [&](int i) -> const rapidjson::Value& { return (*dumps[i])["engine"]; };
    EXPECT_TRUE(engine(0)["paused"].GetBool()) << run.logs();
    EXPECT_FALSE(engine(1)["paused"].GetBool());
    EXPECT_TRUE(engine(2)["mute"].GetBool());
    EXPECT_FALSE(engine(2)["paused"].GetBool());
    EXPECT_FALSE(engine(3)["mute"].GetBool());
    EXPECT_FALSE(engine(3)["paused"].GetBool());
    EXPECT_FALSE(engine(4)["paused"].GetBool());
    EXPECT_EQ(run.count("music", "op", "pause"), 1);
    EXPECT_EQ(run.count("music", "op", "resume"), 1);
    EXPECT_EQ(run.count("sound", "file", "res/sounds/block_back.mp3"), 1);
}

}  // namespace
