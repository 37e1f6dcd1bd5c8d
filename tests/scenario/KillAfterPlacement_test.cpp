// The game killed (SIGKILL, as a phone's system ends an app) right after a placement that cleared
// nothing: the next start shows the board, the tray and the score as they were after it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "GameProcess.h"
#include "ScenarioRun.h"

namespace {

using Cells = std::multiset<std::tuple<int, int, int>>;  // row, column, colour
using Tray = std::set<std::tuple<int, int, int>>;        // slot, shape, colour

Cells cellsOf(const rapidjson::Value& engine) {
    Cells cells;
    for (const auto& c : engine["cells"].GetArray())
        cells.insert({c["row"].GetInt(), c["column"].GetInt(), c["color"].GetInt()});
    return cells;
}

Tray trayOf(const rapidjson::Value& engine) {
    Tray tray;
    for (const auto& p : engine["tray"].GetArray())
        tray.insert({p["slot"].GetInt(), p["shape"].GetInt(), p["color"].GetInt()});
    return tray;
}

// The last dump of a trace that a running game is writing, once one at or after `frame` is there.
bool dumpSince(const std::string& trace, unsigned frame, rapidjson::Document& out) {
    bool found = false;
    for (auto& line : gameprocess::readTrace(trace)) {
        if (gameprocess::isType(line, "dump") && line["frame"].GetUint() >= frame) {
            out = std::move(line);
            found = true;
        }
    }
    return found;
}

TEST(KilledAfterAPlacement, TheNextStartHasTheBoardTrayAndScoreOfAfterIt) {
    const std::string data = freshFolder("kill-placement-data");
    const std::string work = freshFolder("kill-placement-work");
    // A single cell in slot 0 and two more pieces; nothing the cell can do clears a line.
    std::ofstream(data + "/game.json")
        << savedGame(900, 40, {{0, 0, 4}, {7, 7, 2}}, {{0, 0, 5}, {1, 9, 3}, {2, 14, 6}});

    // Aim the cell's centre at row 3, column 3: the piece rides 130 units above the finger.
    const double fromX = 120, fromY = 190;
    const double toX = 21 + 3.5 * 74.5, toY = 348 + 3.5 * 74.5 - 167.5;
    std::string script = "frames 240\ndrag " + std::to_string(fromX) + " " + std::to_string(fromY) + " " +
                         std::to_string(toX) + " " + std::to_string(toY) + " 20\nframes 30\n";
    // Then idle on the play screen for minutes, dumping now and then so the trace gets written.
    for (int i = 0; i < 3000; ++i) script += "dump\nframes 20\n";
    std::ofstream(work + "/script.txt") << script;
    const std::string trace = work + "/trace.jsonl";
    const pid_t game =
        gameprocess::spawn(gameprocess::headless({"--check-invariants", "--seed", "3", "--data-dir", data,
                                                  "--script", work + "/script.txt", "--trace", trace}),
                           "", work + "/err.txt");
    rapidjson::Document placed;
    const unsigned settled = 240 + 21 + 30;
    const bool seen = gameprocess::awaitLine(
        trace,
        [&](const rapidjson::Document& line) {
            return gameprocess::isType(line, "dump") && line["frame"].GetUint() >= settled;
        },
        placed);
    kill(game, SIGKILL);
    ASSERT_EQ(gameprocess::wait(game), 128 + SIGKILL) << "the game ended before it was killed";
    ASSERT_TRUE(seen) << "no dump after the placement";
    const rapidjson::Value& before = placed["engine"];
    ASSERT_EQ(before["state"].GetInt(), 9) << "Play";
    ASSERT_EQ(before["tray"].Size(), 2u) << "the cell was placed";
    ASSERT_EQ(before["cells"].Size(), 3u);
    ASSERT_EQ(before["score"].GetInt(), 41);

    std::ofstream(work + "/restart.txt") << "frames 160\ndump\nquit\n";
    const std::string again = work + "/restart.jsonl";
    ASSERT_EQ(gameprocess::run(gameprocess::headless({"--check-invariants", "--seed", "4", "--data-dir", data,
                                                      "--script", work + "/restart.txt", "--trace", again}),
                               "", ""),
              0);
    rapidjson::Document restored;
    ASSERT_TRUE(dumpSince(again, 0, restored));
    const rapidjson::Value& after = restored["engine"];
    EXPECT_EQ(std::string(after["scene"].GetString()), "PlayScene");
    EXPECT_EQ(cellsOf(after), cellsOf(before));
    EXPECT_EQ(trayOf(after), trayOf(before));
    EXPECT_EQ(after["score"].GetInt(), before["score"].GetInt());
    EXPECT_EQ(after["scoreBest"].GetInt(), 900);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(work);
}

}  // namespace
