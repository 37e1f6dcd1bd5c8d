// Saved games that a crash, a full disk, a bad copy or a curious player leave behind: each one
// starts, plays a whole game, and ends with a sound save. What could not be read is still on disk
// beside the new save, and the best score survives wherever the damage left it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScenarioRun.h"

namespace {

namespace fs = std::filesystem;

// The highest score the game keeps; anything above it in a file is read as this.
constexpr int kScoreLimit = 999999999;

enum class Entry { File, LinkToDevice, LinkToFolder };

struct HostileSave {
    const char* name;
    Entry entry;
    std::string content;  // of game.json when it is a file
    int best;             // what the game starts with
    bool keptAside;       // game.json.bad holds the content afterwards
    const char* log;      // a log line names what was found
};

std::string whole(int best, int score) {
    return savedGame(best, score, {{0, 0, 3}, {0, 1, 3}, {2, 5, 7}}, {{0, 9, 2}, {2, 14, 6}});
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

const HostileSave kCases[] = {
    {"CutOffInTheBoard", Entry::File, whole(4321, 40).substr(0, whole(4321, 40).find("\"boards\"")), 4321,
     true, "the best score 4321 was kept"},
    {"CutOffInTheBestScore", Entry::File, whole(4321, 40).substr(0, whole(4321, 40).find("4321") + 2), 0,
     true, "kept a copy"},
    {"GarbledAtTheStart", Entry::File, "\x01\x7f\xfe\xff garbled" + whole(4321, 40).substr(20), 4321, true,
     "the best score 4321 was kept"},
    {"ZeroBytes", Entry::File, std::string(700, '\0'), 0, true, "kept a copy"},
    {"NotJson", Entry::File, "PK\x03\x04 an archive, not a saved game", 0, true, "kept a copy"},
    {"HugeNumbers", Entry::File,
     replaced(replaced(whole(1, 2), "\"_scoreBest\":1", "\"_scoreBest\":123456789012345678901234"),
              "\"_score\":2,\"_scoreCurrent\":2", "\"_score\":2147483647,\"_scoreCurrent\":99999999999"),
     kScoreLimit, false, "lies outside 0 to 999999999"},
    {"NearTheIntLimit", Entry::File, whole(2147483600, 2147483600), kScoreLimit, false,
     "lies outside 0 to 999999999"},
    {"Negative", Entry::File, whole(-50, -7), 0, false, "_scoreBest -50 lies outside"},
    {"WrongTypes", Entry::File,
     R"({"game":{"isNew":"no","isSaveGame":1,"mute":"yes","_scoreBest":"4321","_score":true,)"
     R"("_scoreCurrent":null,"_level":[],"isOver":0},"blocks":{"index":0},"indexes":"x",)"
     R"("boards":[1,null,{"row":"2","column":1}]})",
     0, true, "_scoreBest is not a whole number"},
    {"FractionOfABestScore", Entry::File, replaced(whole(1, 40), "\"_scoreBest\":1", "\"_scoreBest\":4321.5"),
     0, true, "_scoreBest is not a whole number"},
    {"LinkToADevice", Entry::LinkToDevice, "", 0, false, "game.json is a link to a device"},
    {"LinkToAFolder", Entry::LinkToFolder, "", 0, false, "game.json is a link to a folder"},
};

void PrintTo(const HostileSave& c, std::ostream* out) {
    *out << c.name;
}

class HostileSaves : public testing::TestWithParam<HostileSave> {};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_P(HostileSaves, StartPlayAndKeepWhatCouldNotBeRead) {
    const HostileSave& c = GetParam();
    ScenarioOptions options;
    options.dataDir = freshFolder("hostile-data");
    const fs::path save = fs::path(options.dataDir) / "game.json";
    const fs::path folder = freshFolder("hostile-linked-folder");
    switch (c.entry) {
        case Entry::File:
            std::ofstream(save, std::ios::binary) << c.content;
            break;
        case Entry::LinkToDevice:
            fs::create_symlink("/dev/null", save);
            break;
        case Entry::LinkToFolder:
            fs::create_symlink(folder, save);
            break;
    }
    options.extraArgs = {"--autoplay", "--games", "1"};

    ScenarioRun run = playScenario("dump\nframes 160\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    EXPECT_NE(run.logs().find(c.log), std::string::npos) << run.logs();
    const auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ((*dumps[0])["engine"]["scoreBest"].GetInt(), c.best) << "the best score as loaded";
    EXPECT_EQ(std::string((*dumps[1])["engine"]["scene"].GetString()), "PlayScene");

    // A whole game was played to its end, its scores in range all the way.
    const auto games = run.of("game");
    ASSERT_EQ(games.size(), 1u) << run.logs();
    const int score = (*games[0])["score"].GetInt(), best = (*games[0])["best"].GetInt();
    EXPECT_GE(score, 0);
    EXPECT_LE(score, kScoreLimit);
    EXPECT_GE(best, c.best);
    EXPECT_LE(best, kScoreLimit);

    // The new save is a whole file holding that best score.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(save)));
    rapidjson::Document saved;
    saved.Parse(readAll(save).c_str());
    ASSERT_FALSE(saved.HasParseError());
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("game") && saved["game"]["_scoreBest"].IsInt());
    EXPECT_EQ(saved["game"]["_scoreBest"].GetInt(), best);
    EXPECT_GE(saved["game"]["_score"].GetInt(), 0);

    // Beside it, the file as it was.
    const fs::path copy = fs::path(options.dataDir) / "game.json.bad";
    EXPECT_EQ(fs::exists(copy), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(readAll(copy), c.content);
    }
    // What a link pointed at is untouched.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(options.dataDir);
    fs::remove_all(folder);
}

// Counters in the settings store at the int limit: the game that ends counts without wrapping.
TEST(HostileSettings, CountersAtTheIntLimitStayThereWhenAGameEnds) {
    // A board where only single cells fit, and a square in the tray: the game ends at once,
    // its score above the best, so both counters count.
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (c != r && c != (r + 4) % 8)
                cells.push_back({r, c, 1 + (r + c) % 7});
        }
    }
    ScenarioOptions options;
    options.dataDir = freshFolder("hostile-settings");
    options.gameJson = savedGame(100, 120, cells, {{1, 9, 4}});
    std::ofstream(fs::path(options.dataDir) / "UserDefault.json")
        << R"({"gameOverCount":2147483647,"recordCount":2147483647})";
    ScenarioRun run = playScenario("frames 400\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    ASSERT_NE(run.find("scene", "name", "PlayBestScene"), nullptr) << run.logs();
    rapidjson::Document settings;
    settings.Parse(readAll(fs::path(options.dataDir) / "UserDefault.json").c_str());
    ASSERT_TRUE(!settings.HasParseError() && settings.IsObject());
    EXPECT_EQ(settings["gameOverCount"].GetInt(), 2147483647);
    EXPECT_EQ(settings["recordCount"].GetInt(), 2147483647);
    fs::remove_all(options.dataDir);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSaves, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileSave>& info) { return info.param.name; });

}  // namespace
