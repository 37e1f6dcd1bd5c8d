// Short soak runs of the real game: autoplayed games and random input, with the engine's tables
// checked after every frame. The sanitizer build runs the same tests. scripts/soak runs long ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "GameProcess.h"

namespace {

struct Soak {
    int exitCode = -1;
    std::string out, err;
    std::vector<rapidjson::Document> trace;
    std::string logs() const {
        std::string text;
        for (const auto& l : trace) {
            if (gameprocess::isType(l, "log"))
                text += std::string(l["text"].GetString()) + "\n";
        }
        return text;
    }
};

Soak runGame(const std::string& name, const std::string& dataDir, std::vector<std::string> args) {
    const std::string work = gameprocess::freshFolder("soak-" + name, true);
    Soak soak;
    args.insert(args.end(), {"--check-invariants", "--data-dir", dataDir, "--trace", work + "/trace.jsonl"});
    soak.exitCode = gameprocess::run(gameprocess::headless(args), work + "/out.txt", work + "/err.txt");
    soak.out = gameprocess::readFile(work + "/out.txt");
    soak.err = gameprocess::readFile(work + "/err.txt");
    soak.trace = gameprocess::readTrace(work + "/trace.jsonl");
    std::filesystem::remove_all(work);
    return soak;
}

// Every run must end cleanly: exit 0 and no sanitizer report.
void expectClean(const Soak& soak) {
    EXPECT_EQ(soak.exitCode, 0) << soak.logs() << soak.err.substr(0, 4000);
    EXPECT_FALSE(gameprocess::hasSanitizerReport(soak.err)) << soak.err.substr(0, 4000);
}

struct AutoplaySummary {
    long games = -1, best = -1, frames = -1;
    double mean = -1;
};
AutoplaySummary summaryOf(const std::string& out) {
    AutoplaySummary s;
    std::smatch m;
    static const std::regex line(
        R"(autoplay: games (\d+), mean score ([0-9.]+), best score (\d+), frames (\d+), seconds [0-9.]+)");
    if (std::regex_search(out, m, line)) {
        s.games = std::stol(m[1]);
        s.mean = std::stod(m[2]);
        s.best = std::stol(m[3]);
        s.frames = std::stol(m[4]);
    }
    return s;
}

class AutoplaySoak : public testing::TestWithParam<int> {};

// Five games a seed, four seeds in parallel: twenty games from a first launch on, tutorial included.
TEST_P(AutoplaySoak, FiveGamesEndCleanlyAndTheBestScoreNeverGoesDown) {
    const int seed = GetParam();
    const std::string data = gameprocess::freshFolder("soak-data-" + std::to_string(seed), true);
    Soak soak = runGame("autoplay-" + std::to_string(seed), data,
                        {"--seed", std::to_string(seed), "--autoplay", "--games", "5"});
    expectClean(soak);
    const AutoplaySummary summary = summaryOf(soak.out);
    EXPECT_EQ(summary.games, 5) << soak.out;
    EXPECT_GT(summary.mean, 0) << "the autoplayer clears lines";

    int best = 0, games = 0, maxScore = 0;
    for (const auto& l : soak.trace) {
        if (gameprocess::isType(l, "game")) {
            ++games;
            const int score = l["score"].GetInt(), gameBest = l["best"].GetInt();
            EXPECT_GE(gameBest, best) << "game " << games << ": the best score went down";
            EXPECT_GE(gameBest, score) << "game " << games << ": a score above the best";
            best = gameBest;
            maxScore = std::max(maxScore, score);
        }
        if (gameprocess::isType(l, "log")) {
            EXPECT_EQ(std::string(l["text"].GetString()).rfind("autoplay:", 0), std::string::npos)
                << "a gesture went wrong: " << l["text"].GetString();
        }
    }
    EXPECT_EQ(games, 5);
    EXPECT_EQ(summary.best, maxScore);
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySoak, testing::Values(1, 2, 3, 4));

TEST(AutoplaySoak, TheSameSeedPlaysTheSameGame) {
    auto play = [](const std::string& name) {
        const std::string data = gameprocess::freshFolder("soak-same-" + name, true);
        Soak soak = runGame("same-" + name, data, {"--seed", "11", "--autoplay", "--games", "1"});
        std::filesystem::remove_all(data);
        return soak;
    };
    Soak first = play("a"), second = play("b");
    expectClean(first);
    expectClean(second);
    const AutoplaySummary a = summaryOf(first.out), b = summaryOf(second.out);
    ASSERT_EQ(a.games, 1) << first.out;
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.best, b.best);
    std::vector<std::string> statesA, statesB;
    for (const auto& l : first.trace) {
        if (gameprocess::isType(l, "state"))
            statesA.push_back(std::to_string(l["frame"].GetInt()) + ":" + std::to_string(l["to"].GetInt()));
    }
    for (const auto& l : second.trace) {
        if (gameprocess::isType(l, "state"))
            statesB.push_back(std::to_string(l["frame"].GetInt()) + ":" + std::to_string(l["to"].GetInt()));
    }
    EXPECT_EQ(statesA, statesB);
}

// Random input over a real game: one autoplayed game takes the player past the tutorial, then
// twenty thousand random touches and life-cycle changes run on the saved game, and the game
// still plays to its end afterwards.
TEST(MonkeySoak, TwentyThousandRandomEventsOnARealGame) {
    const std::string data = gameprocess::freshFolder("soak-monkey-data", true);
    Soak warmUp = runGame("monkey-warm-up", data, {"--seed", "5", "--autoplay", "--games", "1"});
    expectClean(warmUp);
    Soak soak = runGame("monkey", data, {"--seed", "5", "--monkey", "20000", "--autoplay", "--games", "1"});
    expectClean(soak);
    EXPECT_NE(soak.out.find("monkey: events 20000,"), std::string::npos) << soak.out;
    EXPECT_EQ(summaryOf(soak.out).games, 1) << "after the monkey the game still plays to its end\n"
                                            << soak.out;
    // What happened before the autoplayer took over, by frame.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(soak.out, m, std::regex(R"(monkey: events \d+, frames (\d+))")))
        << soak.out;
    const long monkeyFrames = std::stol(m[1]);
    int pickUps = 0;
    bool restored = false;
    for (const auto& l : soak.trace) {
        if (l["frame"].GetInt64() > monkeyFrames)
            break;
        if (gameprocess::isType(l, "sound") &&
            std::string(l["file"].GetString()) == "res/sounds/block_up.mp3")
            ++pickUps;
        if (gameprocess::isType(l, "state") && l["to"].GetInt() == 9)
            restored = true;
    }
    EXPECT_TRUE(restored) << "the monkey plays a real game, not the tutorial";
    EXPECT_GT(pickUps, 10) << "the monkey's touches reach the pieces";
    std::filesystem::remove_all(data);
}

// A game past the tutorial whose best is 0, two records before it: games end on the new-best
// screen too, and the third record brings the rate prompt.
void preparePastTheTutorial(const std::string& data) {
    std::ofstream(data + "/game.json")
        << "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":false,\"_scoreBest\":0,"
           "\"_score\":0,\"_scoreCurrent\":0,\"_level\":0,\"isOver\":true},\"blocks\":[],"
           "\"indexes\":[],\"boards\":[]}";
    std::ofstream(data + "/UserDefault.json") << "{\"recordCount\":2,\"gameOverCount\":4}";
}

// The monkey aims at the buttons and at the moments of the transitions they start: from a game
// whose best score is 0 and two records before it, games end on the new-best screen and then
// the game-over one, the rate prompt comes after the third record, and every button of every
// screen is tapped while its screen comes, stands and goes. Every save is checked as it is
// written, and a restart on the folder loads the last one without a complaint.
TEST(MonkeySoak, ButtonsTappedThroughEveryTransitionBreakNothing) {
    const std::string data = gameprocess::freshFolder("soak-buttons-data", true);
    preparePastTheTutorial(data);
    Soak soak = runGame("monkey-buttons", data, {"--seed", "4", "--monkey", "12000"});
    expectClean(soak);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(soak.out, m, std::regex(R"(button taps (\d+), transitions (\d+))")))
        << soak.out;
    EXPECT_GT(std::stol(m[1]), 1000) << soak.out;
    EXPECT_GT(std::stol(m[2]), 300) << soak.out;
    int best = 0, over = 0, rate = 0, saves = 0;
    for (const auto& l : soak.trace) {
        if (gameprocess::isType(l, "scene")) {
            best += std::string(l["name"].GetString()) == "PlayBestScene";
            over += std::string(l["name"].GetString()) == "PlayFinishScene";
        }
        if (gameprocess::isType(l, "host") && std::string(l["method"].GetString()) == "getText")
            ++rate;
        saves += gameprocess::isType(l, "save");
    }
    EXPECT_GT(best, 0) << "games end on the new-best screen";
    EXPECT_GT(over + best, 2) << "several games end";
    EXPECT_GT(rate, 0) << "the rate prompt comes after the third record";
    EXPECT_GT(saves, 50);

    Soak again = runGame("monkey-buttons-again", data, {"--seed", "4", "--frames", "150"});
    expectClean(again);
    EXPECT_EQ(again.logs().find("GameEngine::loadGameConfig"), std::string::npos) << again.logs();
    std::filesystem::remove_all(data);
}

// The monkey that reaches every control: the hint and palette buttons and the game's keys too,
// double taps, on a real game past the tutorial and its result screen. The invariants (the hints of a game
// only go down, the statistics only grow, the cells draw in the chosen palette, the hint's
// shadow is a drop the engine takes) hold after every frame, and the game plays to its end
// afterwards.
TEST(MonkeySoak, EveryControlAndKeyBreakNothing) {
    const std::string data = gameprocess::freshFolder("soak-all-data", true);
    preparePastTheTutorial(data);
    Soak soak = runGame("monkey-all", data,
                        {"--seed", "9", "--monkey", "6000", "--monkey-all", "--autoplay", "--games", "1"});
    expectClean(soak);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(soak.out, m, std::regex(R"(monkey: events 6000, .*keys (\d+))")))
        << soak.out;
    EXPECT_GT(std::stol(m[1]), 500) << soak.out;
    EXPECT_EQ(summaryOf(soak.out).games, 1) << "after the monkey the game still plays to its end\n"
                                            << soak.out;
    EXPECT_NE(soak.logs().find("PlayScene: hint: "), std::string::npos) << "hints were given";
    EXPECT_NE(gameprocess::readFile(data + "/UserDefault.json").find("\"cellPalette\""), std::string::npos)
        << "the palette was switched";
    std::filesystem::remove_all(data);
}

}  // namespace
