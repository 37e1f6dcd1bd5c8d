// The cell palette played through the real executable: the pause menu's palette button changes
// the pictures the board's and the tray's cells draw from, the choice survives the game being
// killed right after it and comes back at the next start, and switching back is remembered too.
// A game whose player never switched writes no palette to its settings, and old or damaged
// settings start with the standard cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "GameProcess.h"
#include "ScenarioRun.h"

namespace {

namespace fs = std::filesystem;

// Seven cells fill row 0 from column 0 to 6, one in each colour from 1 to 7. Column 7 stays open,
// so the row is one short of full.
const std::vector<SavedCell> kCells = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4},
                                       {0, 4, 5}, {0, 5, 6}, {0, 6, 7}};
// Slot, shape and colour of each piece, with all three slots filled. A picture check thus covers a
// full tray as well as the board.
const std::vector<SavedPiece> kTray = {{0, 0, 5}, {1, 9, 3}, {2, 14, 6}};

// Opens the pause menu, waits for it to settle and taps the palette button.
const char* kSwitch = "down 566 1059\nup 566 1059\nframes 30\ndown 566 722\nup 566 722\nframes 30\n";

// Order and repeats are kept as the dump lists them. Comparing the result with a one-element
// vector therefore fails on an empty list or on a second picture as well as on a wrong name.
std::vector<std::string> texturesOf(const rapidjson::Value& engine) {
    std::vector<std::string> files;
    for (const auto& f : engine["cellTextures"].GetArray()) files.push_back(f.GetString());
    return files;
}

// The pointers lead into the documents of `trace`, so that vector must outlive the result and stay
// unmodified. Callers keep it in a named variable for this reason; a temporary would leave them
// dangling.
std::vector<const rapidjson::Value*> enginesOf(const std::vector<rapidjson::Document>& trace) {
    std::vector<const rapidjson::Value*> engines;
    for (const auto& line : trace)
        if (gameprocess::isType(line, "dump"))
            engines.push_back(&line["engine"]);
    return engines;
}

// The comparison is strict: a click on `frame` itself does not count.
bool playedButtonAfter(const std::vector<rapidjson::Document>& trace, unsigned frame) {
    for (const auto& line : trace)
        if (gameprocess::isType(line, "sound") && line["frame"].GetUint() > frame &&
            std::string(line["file"].GetString()) == "res/sounds/button.mp3")
            return true;
    return false;
}

TEST(PaletteSwitch, ChangesTheCellPicturesSurvivesAKillAndIsRememberedBothWays) {
    const std::string data = freshFolder("palette-data");
    const std::string work = freshFolder("palette-work");
    std::ofstream(data + "/game.json") << savedGame(900, 40, kCells, kTray);

    // The switch, then idling with a dump now and then until the game is killed.
    std::string script = std::string("frames 240\ndump\n") + kSwitch + "dump\n";
    // Up to 60000 more frames keep the process busy while the test watches its trace, so that the
    // kill finds it still running.
    for (int i = 0; i < 3000; ++i) script += "frames 20\ndump\n";
    std::ofstream(work + "/script.txt") << script;
    const std::string trace = work + "/trace.jsonl";
    const pid_t game =
        gameprocess::spawn(gameprocess::headless({"--check-invariants", "--seed", "3", "--data-dir", data,
                                                  "--script", work + "/script.txt", "--trace", trace}),
                           "", work + "/err.txt");
    rapidjson::Document switched;
    // Waits for the first dump that reports palette 1 and keeps it in `switched`, which later
    // stands for the state after the switch.
    const bool seen = gameprocess::awaitLine(
        trace,
        [](const rapidjson::Document& l) {
            return gameprocess::isType(l, "dump") && l["engine"]["palette"].GetInt() == 1;
        },
        switched);
    // The kill comes before any assertion, so a failed wait cannot leave the game running. SIGKILL
    // cannot be caught, so the choice must already be on disk: no shutdown code gets a chance to
    // write it.
    kill(game, SIGKILL);
    ASSERT_EQ(gameprocess::wait(game), 128 + SIGKILL) << "the game ended before it was killed";
    ASSERT_TRUE(seen) << "no dump after the switch";
    // Read only once the process is gone, when nothing more is being added to the trace.
    const std::vector<rapidjson::Document> lines = gameprocess::readTrace(trace);
    std::vector<const rapidjson::Value*> engines = enginesOf(lines);
    ASSERT_GE(engines.size(), 2u);
    // The script dumps once before its first tap, so the first entry shows the palette before the
    // switch.
    const rapidjson::Value& before = *engines[0];
    const rapidjson::Value& after = switched["engine"];
    ASSERT_EQ(std::string(before["scene"].GetString()), "PlayScene");
    EXPECT_EQ(before["palette"].GetInt(), 0);
    EXPECT_EQ(texturesOf(before), std::vector<std::string>{"game.png"});
    EXPECT_EQ(texturesOf(after), std::vector<std::string>{"game_hc.png"});
    EXPECT_EQ(after["cells"].Size(), kCells.size()) << "the board is the same, drawn anew";
    EXPECT_FALSE(after["paused"].GetBool()) << "the menu closed";
    // The pause button is tapped once 240 frames have run and the palette button at least 30
    // frames later. Frame 255 lies between them, so the first click cannot satisfy this check.
    EXPECT_TRUE(playedButtonAfter(lines, 240 + 15))
        << "the palette button clicks, after the pause button did";

    // The next start shows the chosen palette; switching back is remembered as well.
    for (auto [palette, textures, switchBack] :
         {std::tuple{1, "game_hc.png", true}, {0, "game.png", false}}) {
        // The rounds depend on their order: the first finds palette 1 left by the killed game and
        // switches back, the second finds the 0 which the first one stored.
        SCOPED_TRACE(textures);
        // Without the switch the two dumps follow each other directly, so both rounds yield two.
        // The temporary stream closes at the end of the statement, which puts the script on disk
        // before the game reads it.
        std::ofstream(work + "/restart.txt") << "frames 160\ndump\n"
                                             << (switchBack ? kSwitch : "") << "dump\nquit\n";
        const std::string again = work + "/restart.jsonl";
        ASSERT_EQ(
            gameprocess::run(gameprocess::headless({"--check-invariants", "--seed", "4", "--data-dir", data,
                                                    "--script", work + "/restart.txt", "--trace", again}),
                             "", ""),
            0);
        std::vector<rapidjson::Document> restarted = gameprocess::readTrace(again);
        std::vector<const rapidjson::Value*> dumps = enginesOf(restarted);
        ASSERT_EQ(dumps.size(), 2u);
        EXPECT_EQ((*dumps[0])["palette"].GetInt(), palette);
        EXPECT_EQ(texturesOf(*dumps[0]), std::vector<std::string>{textures});
        // Only the first round taps anything, so only there does the second dump have a change to
        // show.
        if (switchBack) {
            EXPECT_EQ((*dumps[1])["palette"].GetInt(), 0);
            EXPECT_EQ(texturesOf(*dumps[1]), std::vector<std::string>{"game.png"});
        }
    }
    fs::remove_all(data);
    fs::remove_all(work);
}

struct Settings {
    const char* name;
    const char* text;  // UserDefault.json before the start; null for none
    // Whether the log must mention cellPalette. When true, the test leaves open what the settings
    // file says about the palette afterwards.
    bool complains;
};

class PaletteSettings : public testing::TestWithParam<Settings> {};

TEST_P(PaletteSettings, StartWithTheStandardCellsAndGainNoPaletteUnlessChosen) {
    const Settings& s = GetParam();
    ScenarioOptions options;
    // The case name is part of the folder name, which keeps the cases' settings apart.
    options.dataDir = freshFolder(std::string("palette-settings-") + s.name);
    options.gameJson = savedGame(900, 40, kCells, kTray);
    if (s.text)
        std::ofstream(options.dataDir + "/UserDefault.json") << s.text;
    ScenarioRun run = playScenario("frames 240\ndump\nquit\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ((*engine)["palette"].GetInt(), 0);
    EXPECT_EQ(texturesOf(*engine), std::vector<std::string>{"game.png"});
    // Compared as equal truth values, so a missing complaint fails, and so does a needless one.
    EXPECT_EQ(run.logs().find("cellPalette") != std::string::npos, s.complains) << run.logs();
    const std::string settings = gameprocess::readFile(options.dataDir + "/UserDefault.json");
    if (!s.complains) {
        EXPECT_EQ(settings.find("cellPalette"), std::string::npos) << settings;
    }
    // The null test must come first, because a std::string cannot be built from a null pointer.
    // The search below includes the space after the colon, so it also depends on how the game
    // formats the file.
    if (s.text && std::string(s.text).find("gameOverCount") != std::string::npos) {
        EXPECT_NE(settings.find("\"gameOverCount\": 3"), std::string::npos)
            << "old settings are kept: " << settings;
    }
    fs::remove_all(options.dataDir);
}

// Both complaining cases are well-formed JSON with an unusable number, one too high and one below
// zero. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PaletteSettings,
                         testing::Values(Settings{"none", nullptr, false},
                                         Settings{"old", R"({"gameOverCount": 3, "recordCount": 1})", false},
                                         Settings{"damaged", R"({"cellPalette": 9, "gameOverCount": 3})",
                                                  true},
                                         Settings{"negative", R"({"cellPalette": -2})", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
