// Games begun again from the pause menu, through the real executable: the new game is a game of
// its own in every count the game keeps (its serial in the save, so that a kill at its end
// cannot count it twice).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "ScenarioRun.h"

namespace {

// Opens the pause menu, waits for it to settle, and taps its replay button.
const char* kReplay = "down 566 1059\nframes 1\nup 566 1059\nframes 40\ndown 566 974\nframes 1\nup 566 974\n";

int savedSerial(const std::string& data) {
    rapidjson::Document saved;
    saved.Parse(gameprocess::readFile(data + "/game.json").c_str());
    if (saved.HasParseError() || !saved.IsObject() || !saved.HasMember("game") || !saved["game"].IsObject() ||
        !saved["game"].HasMember("gameSerial") || !saved["game"]["gameSerial"].IsInt())
        return 0;
    return saved["game"]["gameSerial"].GetInt();
}

TEST(RestartedGames, AReplayInPlayGivesTheNewGameASerial) {
    ScenarioOptions options;
    options.dataDir = freshFolder("restarted-serial-data");
    options.gameJson = savedGame(500, 20, {{0, 1, 2}, {3, 4, 5}}, {{0, 0, 5}, {1, 9, 3}, {2, 14, 6}});
    // Seven games counted so far: the resumed game is the eighth.
    std::ofstream(options.dataDir + "/UserDefault.json") << R"({"statsGamesPlayed": 7, "statsLastGame": 7})";
    // Going to the background saves the game as it is.
    const ScenarioRun run =
        playScenario(std::string("frames 200\nbackground\nframes 2\nforeground\nframes 2\ndump\n") + kReplay +
                         "frames 60\nbackground\nframes 2\nforeground\nframes 2\ndump\nquit\n",
                     options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ((*dumps[0])["engine"]["score"].GetInt(), 20) << "the saved game resumed";
    EXPECT_EQ((*dumps[1])["engine"]["score"].GetInt(), 0) << "the replay started a new game";
    EXPECT_EQ((*dumps[1])["engine"]["state"].GetInt(), 9) << "in play";
    // The abandoned game was not counted, so the new one may take the same number; it must take one.
    EXPECT_EQ(savedSerial(options.dataDir), 8) << gameprocess::readFile(options.dataDir + "/game.json");
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
