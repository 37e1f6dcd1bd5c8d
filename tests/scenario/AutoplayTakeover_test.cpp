// The autoplayer takes over a game as a script (or the monkey) left it: under the statistics
// page over the pause menu it closes the page, then the menu, and plays the game to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioRun.h"

namespace {

TEST(AutoplayTakeover, ClosesTheStatisticsPageOverThePauseMenuAndPlaysOn) {
    // The board full but its diagonal: the single cell of slot 0 fits (and clears two lines),
    // the 3 x 3 square never does, so the game ends after one drop.
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (r != c)
                cells.push_back({r, c, 1 + (r * 8 + c) % 7});
    ScenarioOptions options;
    options.gameJson = savedGame(900, 40, cells, {{0, 0, 5}, {1, 24, 3}});
    options.extraArgs = {"--autoplay", "--games", "1"};
    const ScenarioRun run = playScenario(
        "frames 200\nkey escape\nframes 40\ndown 566 806\nframes 1\nup 566 806\nframes 60\ndump\n", options);
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE((*engine)["stats"]["pageOpen"].GetBool()) << "the script leaves the page open";
    ASSERT_TRUE((*engine)["paused"].GetBool()) << "over the pause menu";
    EXPECT_EQ(run.exitCode, 0) << "the autoplayer got stuck\n" << run.logs();
    EXPECT_EQ(run.of("game").size(), 1u) << run.logs();
}

}  // namespace
