// The game started a second time in one process, as a phone does when its activity is made again
// while the library stays loaded: the second start must play exactly as a cold start, whether
// or not the first run went through the exit sequence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "CommandLine.h"
#include "GameEngine.h"
#include "HeadlessDriver.h"
#include "app/ExitSequence.h"
#include "java/DesktopHost.h"

namespace {

namespace fs = std::filesystem;

// Row 0 lacks its first cell and the tray's first piece is a single cell: the drag below fills
// the row and clears it.
const char* const kScript =
    "frames 200\n"
    "drag 120.0 190.0 58.0 217.8 20\n"
    "frames 90\n";

struct Outcome {
    int exitCode = -1;
    int score = -1;
    int occupied = -1;
    std::vector<int> board;
};

Outcome playOnce(const fs::path& data) {
    fs::create_directories(data);
    fs::copy_file(fs::path(VANTREL_SAVES_DIR) / "sound-moves.game.json", data / "game.json",
                  fs::copy_options::overwrite_existing);
    const fs::path script = data / "place.script";
    std::ofstream(script) << kScript;
    CommandLine options;
    options.headless = true;
    options.resources = VANTREL_CONTENT_DIR;
    options.dataDir = data.string();
    options.script = script.string();
    options.seed = 7;
    options.checkInvariants = true;

    Outcome outcome;
    HeadlessDriver driver(options);
    outcome.exitCode = driver.run();
    GameEngine* engine = GameEngine::getInstance();
    outcome.score = engine->_score;
    outcome.occupied = 0;
    for (int value : engine->boardIndexes) {
        outcome.board.push_back(value);
        outcome.occupied += value != 0;
    }
    return outcome;
}

struct Case {
    const char* name;
    bool exitSequence;
};

class SecondStart : public testing::TestWithParam<Case> {};

TEST_P(SecondStart, PlaysAPlacementAsTheFirstStartDid) {
    const fs::path root =
        fs::temp_directory_path() /
        ("vantrel-second-start-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const Outcome first = playOnce(root / "first");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_GT(first.score, 340) << "the single cell cleared row 0";
    if (GetParam().exitSequence)
        vt::ExitSequence::beforeTeardown();

    const Outcome second = playOnce(root / "second");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.occupied, first.occupied);
    EXPECT_EQ(second.board, first.board);
    fs::remove_all(root);
}

// The host outlives each driver: a notice told after a driver is gone must not call into it.
TEST(SecondStart, ADriverGoneLeavesNoNoticeBehind) {
    const fs::path root = fs::temp_directory_path() / ("vantrel-driver-notice-" + std::to_string(::getpid()));
    fs::remove_all(root);
    vt::DesktopHost& host = vt::DesktopHost::getInstance();
    for (const char* run : {"first", "second"}) {
        ASSERT_EQ(playOnce(root / run).exitCode, 0) << run;
        EXPECT_FALSE(host.hasNotice()) << "the " << run << " driver's notice outlives it";
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Runs, SecondStart,
                         testing::Values(Case{"AfterTheExitSequence", true},
                                         Case{"WithoutTheExitSequence", false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
