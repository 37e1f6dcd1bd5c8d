// Faults a phone meets: the game killed at any moment (the system ends apps without warning, a
// battery dies) and a disk that stops taking writes. Nothing saved may be lost or damaged.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Cells = std::multiset<std::tuple<int, int, int>>;  // row, column, colour
using Tray = std::set<std::tuple<int, int, int>>;        // slot, shape, colour

int intOf(const rapidjson::Value& object, const char* key, int fallback = -1) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// What "game.json" holds, read the way a test reads it, independent of the game's loader.
struct SavedGame {
    bool present = false;
    bool valid = false;
    int best = 0, score = 0;
    bool isNew = false, isOver = false;
    Cells cells;
    Tray tray;
};

SavedGame readSavedGame(const std::string& dataDir) {
    SavedGame saved;
    if (!fs::exists(dataDir + "/game.json"))
        return saved;
    saved.present = true;
    rapidjson::Document doc;
    doc.Parse(gameprocess::readFile(dataDir + "/game.json").c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("game") || !doc["game"].IsObject())
        return saved;
    saved.valid = true;
    const auto& game = doc["game"];
    saved.best = intOf(game, "_scoreBest", 0);
    saved.score = intOf(game, "_score", 0);
    saved.isNew = game.HasMember("isNew") && game["isNew"].IsBool() && game["isNew"].GetBool();
    saved.isOver = game.HasMember("isOver") && game["isOver"].IsBool() && game["isOver"].GetBool();
    if (doc.HasMember("boards") && doc["boards"].IsArray()) {
        for (const auto& c : doc["boards"].GetArray())
            saved.cells.insert({intOf(c, "row"), intOf(c, "column"), intOf(c, "color")});
    }
    if (doc.HasMember("blocks") && doc["blocks"].IsArray()) {
        for (const auto& b : doc["blocks"].GetArray())
            saved.tray.insert({intOf(b, "index"), intOf(b, "indexBlock"), intOf(b, "color")});
    }
    return saved;
}

Cells cellsOf(const rapidjson::Value& engine) {
    Cells cells;
    for (const auto& c : engine["cells"].GetArray())
        cells.insert({c["row"].GetInt(), c["column"].GetInt(), c["color"].GetInt()});
    return cells;
}

std::set<int> occupancyOf(const rapidjson::Value& engine) {
    std::set<int> occupied;
    const auto& indexes = engine["indexes"].GetArray();
    for (rapidjson::SizeType i = 0; i < indexes.Size(); ++i) {
        if (indexes[i].GetInt() != 0)
            occupied.insert(static_cast<int>(i));
    }
    return occupied;
}

std::set<int> occupancyOf(const Cells& cells) {
    std::set<int> occupied;
    for (const auto& [row, column, colour] : cells) occupied.insert(row * 8 + column);
    return occupied;
}

Tray trayOf(const rapidjson::Value& engine) {
    Tray tray;
    for (const auto& p : engine["tray"].GetArray())
        tray.insert({p["slot"].GetInt(), p["shape"].GetInt(), p["color"].GetInt()});
    return tray;
}

std::string logsOf(const std::vector<rapidjson::Document>& trace) {
    std::string text;
    for (const auto& l : trace) {
        if (gameprocess::isType(l, "log"))
            text += std::string(l["text"].GetString()) + "\n";
    }
    return text;
}

// A log line saying that one of the two files the game keeps could not be read.
bool complainsAboutReading(const std::string& line) {
    const bool ourFile =
        line.find("game.json") != std::string::npos || line.find("UserDefault.json") != std::string::npos;
    return ourFile &&
           (line.find("cannot read") != std::string::npos || line.find("not valid") != std::string::npos);
}

// Starts the game on `dataDir`, dumps the engine right after start-up and again on the play
// screen, and checks both against what the disk held.
void expectRestored(const std::string& dataDir, const std::string& work, const SavedGame& saved, int run) {
    const std::string script = work + "/restore.txt", trace = work + "/restore.jsonl";
    std::ofstream(script) << "dump\nframes 160\ndump\nquit\n";
    const int code =
        gameprocess::run(gameprocess::headless({"--check-invariants", "--seed", std::to_string(run),
                                                "--data-dir", dataDir, "--script", script, "--trace", trace}),
                         "", work + "/restore-err.txt");
    const auto lines = gameprocess::readTrace(trace);
    ASSERT_EQ(code, 0) << "run " << run << "\n" << logsOf(lines);
    std::vector<const rapidjson::Value*> dumps;
    for (const auto& l : lines) {
        if (gameprocess::isType(l, "dump"))
            dumps.push_back(&l["engine"]);
        if (gameprocess::isType(l, "log")) {
            EXPECT_FALSE(complainsAboutReading(l["text"].GetString()))
                << "run " << run << ": " << l["text"].GetString();
        }
    }
    ASSERT_EQ(dumps.size(), 2u) << "run " << run;
    if (!saved.present)
        return;
    const rapidjson::Value& loaded = *dumps[0];
    EXPECT_EQ(loaded["scoreBest"].GetInt(), saved.best) << "run " << run;
    EXPECT_EQ(loaded["score"].GetInt(), saved.score) << "run " << run;
    // Before the play screen the engine has no board layer and the dump shows its tables only.
    EXPECT_EQ(occupancyOf(loaded), occupancyOf(saved.cells)) << "run " << run;
    if (saved.isNew || saved.isOver)
        return;  // the tutorial or a new game follows
    // The play screen goes on with the saved board and tray rather than dealing a new game.
    const rapidjson::Value& playing = *dumps[1];
    EXPECT_EQ(std::string(playing["scene"].GetString()), "PlayScene") << "run " << run;
    const int state = playing["state"].GetInt();
    EXPECT_TRUE(state == 9 || state == 12)
        << "run " << run << ": Play, or CannotDrop for a board where nothing fits; got " << state;
    EXPECT_EQ(cellsOf(playing), saved.cells) << "run " << run;
    // A save between the last placement of a tray and the next deal holds an empty tray: the
    // restored game deals the next one.
    if (saved.tray.empty()) {
        EXPECT_EQ(trayOf(playing).size(), 3u) << "run " << run;
    } else {
        EXPECT_EQ(trayOf(playing), saved.tray) << "run " << run;
    }
    // A game above the best lifts the best as its score is shown, never beyond the score.
    EXPECT_GE(playing["scoreBest"].GetInt(), saved.best) << "run " << run;
    EXPECT_LE(playing["scoreBest"].GetInt(), std::max(saved.best, saved.score)) << "run " << run;
}

int settingsCounter(const std::string& dataDir, const char* key) {
    const std::string path = dataDir + "/UserDefault.json";
    if (!fs::exists(path))
        return 0;
    rapidjson::Document doc;
    doc.Parse(gameprocess::readFile(path).c_str());
    EXPECT_FALSE(doc.HasParseError()) << "UserDefault.json is damaged";
    if (doc.HasParseError() || !doc.IsObject())
        return -1;
    return intOf(doc, key, 0);
}

// Kills a game played by `player` (options of the headless driver) at random moments of
// start-up, tutorial and play, each followed by a restart on the same data folder that must
// restore the last save; the best score and the finished-games counter never go down. The
// folder starts empty, or with `firstSave` as its game.json.
void killAndRestart(const std::string& name, int seed, const std::vector<std::string>& player,
                    const std::string& firstSave = "") {
    // scripts/soak asks for many more.
    const char* asked = std::getenv("VANTREL_SOAK_KILLS");
    const int kKills = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 25;
    // A real disk, not memory: the flushes of the crash-safe save are part of what is tested.
    const std::string data =
        gameprocess::freshFolder("fault-" + name + "-data-" + std::to_string(seed), false);
    const std::string work =
        gameprocess::freshFolder("fault-" + name + "-work-" + std::to_string(seed), false);
    if (!firstSave.empty())
        std::ofstream(data + "/game.json") << firstSave;
    std::mt19937 random(seed);
    int best = 0, gameOvers = 0, maxScore = 0;
    for (int run = 0; run < kKills; ++run) {
        const SavedGame saved = readSavedGame(data);
        if (saved.present) {
            ASSERT_TRUE(saved.valid) << "run " << run << ": game.json is damaged";
        }
        EXPECT_GE(saved.best, best) << "run " << run << ": the best score on disk went down";
        best = std::max(best, saved.best);
        maxScore = std::max(maxScore, saved.score);
        const int overs = settingsCounter(data, "gameOverCount");
        EXPECT_GE(overs, gameOvers) << "run " << run << ": the finished-games counter went down";
        gameOvers = std::max(gameOvers, overs);
        // The restore run (start-up and 160 frames) also measures this build's pace: a sanitizer
        // build is several times slower, and the kills must still reach well into play.
        const auto started = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(expectRestored(data, work, saved, run));
        const double pace =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

        std::vector<std::string> args = {"--check-invariants", "--seed", std::to_string(seed * 1000 + run),
                                         "--data-dir", data};
        args.insert(args.end(), player.begin(), player.end());
        const pid_t game = gameprocess::spawn(gameprocess::headless(args), "", work + "/autoplay-err.txt");
        const double moment = std::uniform_real_distribution<double>(0.1, 3.5)(random) * pace;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(moment * 1000)));
        kill(game, SIGKILL);
        const int code = gameprocess::wait(game);
        ASSERT_EQ(code, 128 + SIGKILL) << "run " << run << ": the game ended on its own\n"
                                       << gameprocess::readFile(work + "/autoplay-err.txt").substr(0, 3000);
    }
    // A handful of kills may all land before the first placement; more must show progress.
    if (kKills >= 10) {
        EXPECT_GT(maxScore, 0) << "restored games went on scoring across the kills";
    }
    // Writes cut short leave their temporary file; the next successful save must not trip on it.
    const SavedGame last = readSavedGame(data);
    EXPECT_TRUE(!last.present || last.valid);
    fs::remove_all(data);
    fs::remove_all(work);
}

class KilledDuringAutoplay : public testing::TestWithParam<int> {};

// Twenty-five kills a case, four cases in parallel: a hundred kills of autoplayed games.
TEST_P(KilledDuringAutoplay, EveryRestartRestoresTheLastSaveAndTheBestNeverGoesDown) {
    killAndRestart("kill", GetParam(), {"--autoplay"});
}

INSTANTIATE_TEST_SUITE_P(Seeds, KilledDuringAutoplay, testing::Values(1, 2, 3, 4));

class KilledDuringMonkey : public testing::TestWithParam<int> {};

// The monkey that reaches every control plays until the kill: a kill may come during a hint,
// a palette switch, a key's lift or an open statistics page. Its games start past the
// tutorial, which each restart would otherwise begin again.
TEST_P(KilledDuringMonkey, EveryRestartRestoresTheLastSaveAndTheBestNeverGoesDown) {
    killAndRestart("monkey-kill", GetParam(), {"--monkey", "1000000000", "--monkey-all"},
                   "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":false,\"_scoreBest\":0,"
                   "\"_score\":0,\"_scoreCurrent\":0,\"_level\":0,\"isOver\":true},\"blocks\":[],"
                   "\"indexes\":[],\"boards\":[]}");
}

INSTANTIATE_TEST_SUITE_P(Seeds, KilledDuringMonkey, testing::Values(1, 2));

// A rewarded video watched, the game in the background, and the phone ends it two seconds later:
// no frame runs in between (the frame loop is stopped), yet the reward must be on disk.
TEST(KilledInTheBackground, ARewardReportedTwoSecondsBeforeTheKillIsKept) {
    const std::string data = gameprocess::freshFolder("fault-reward-data", false);
    const std::string work = gameprocess::freshFolder("fault-reward-work", false);
    std::ofstream(data + "/UserDefault.json") << "{\"flushNum\": 4, \"gameOverCount\": 2}\n";
    // getLMB answers at once: its log line says the reward has been reported. The frames after it
    // keep the stopped game alive far longer than the test waits (they run nothing).
    {
        std::ofstream script(work + "/script.txt");
        script << "frames 120\nbackground\nhost rewardUser\nhost getLMB\n";
        for (int i = 0; i < 100; ++i) script << "frames 100000000\n";
    }
    const std::string err = work + "/err.txt";
    const pid_t game = gameprocess::spawn(
        gameprocess::headless({"--script", work + "/script.txt", "--data-dir", data}), "", err);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (gameprocess::readFile(err).find("getLMB = ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(game, SIGKILL);
    ASSERT_EQ(gameprocess::wait(game), 128 + SIGKILL) << "the game ended on its own\n"
                                                      << gameprocess::readFile(err).substr(0, 3000);
    EXPECT_EQ(settingsCounter(data, "flushNum"), 5);
    EXPECT_EQ(settingsCounter(data, "gameOverCount"), 2) << "the other settings are kept";
    fs::remove_all(data);
    fs::remove_all(work);
}

// A run killed mid-game leaves its trace up to the frame it was in, each line whole: the
// trace goes out once a frame, not when a buffer happens to fill.
TEST(KilledRun, TheTraceHoldsWholeLinesUpToTheKill) {
    const std::string data = gameprocess::freshFolder("fault-trace-data", false);
    const std::string work = gameprocess::freshFolder("fault-trace-work", false);
    const std::string trace = work + "/trace.jsonl";
    const pid_t game = gameprocess::spawn(
        gameprocess::headless({"--autoplay", "--seed", "3", "--data-dir", data, "--trace", trace}), "", "");
    // The saved game on disk shows how far the run got, whatever the trace holds.
    bool scored = false;
    for (int i = 0; i < 6000 && !scored; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const SavedGame saved = readSavedGame(data);
        scored = saved.valid && saved.score > 0;
    }
    // The save may have come in the frame still running; the kill falls in a later one.
    auto lastFrame = [&trace] {
        const auto lines = gameprocess::readTrace(trace);
        return lines.empty() ? -1 : lines.back()["frame"].GetInt();
    };
    const int savedBy = lastFrame();
    for (int i = 0; i < 6000 && scored && lastFrame() <= savedBy + 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(game, SIGKILL);
    ASSERT_EQ(gameprocess::wait(game), 128 + SIGKILL) << "the game ended on its own";
    ASSERT_TRUE(scored) << "the autoplayed game never saved a score";

    const std::string text = gameprocess::readFile(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the trace ends in a cut line: ..." << text.substr(text.size() - 200);
    const auto lines = gameprocess::readTrace(trace);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    // Everything up to the saves that put the score on disk is there.
    bool playScene = false, saved = false, drop = false;
    for (const auto& l : lines) {
        playScene |= gameprocess::isType(l, "scene") && std::string(l["name"].GetString()) == "PlayScene";
        saved |= gameprocess::isType(l, "save");
        drop |= gameprocess::isType(l, "sound") &&
                std::string(l["file"].GetString()) == "res/sounds/block_down.mp3";
    }
    EXPECT_TRUE(playScene);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(drop);
    fs::remove_all(data);
    fs::remove_all(work);
}

// A full disk, made honestly without root's power to write anywhere: the parent lowers the
// running game's file-size limit to 0 (prlimit), so every write to a regular file fails from
// then on, as on a full disk. The game ignores SIGXFSZ (set before exec), so a refused write is
// an error code (EFBIG, like ENOSPC), not the end of the process. The trace goes through a
// pipe, which the limit does not touch.
TEST(FullDisk, PlayGoesOnTheFailedSaveIsLoggedOnceAndTheLastSaveSurvives) {
    const std::string data = gameprocess::freshFolder("fault-disk-data", false);
    const std::string work = gameprocess::freshFolder("fault-disk-work", false);
    // A game finished and saved while the disk still had room.
    ASSERT_EQ(gameprocess::run(gameprocess::headless({"--check-invariants", "--autoplay", "--games", "1",
                                                      "--seed", "4", "--data-dir", data}),
                               "", ""),
              0);
    const SavedGame before = readSavedGame(data);
    ASSERT_TRUE(before.valid);

    int trace[2];
    ASSERT_EQ(pipe(trace), 0);
    const pid_t game =
        gameprocess::spawn(gameprocess::headless({"--check-invariants", "--autoplay", "--games", "2",
                                                  "--seed", "5", "--data-dir", data, "--trace", "/dev/fd/3"}),
                           "", "", [&] {
                               dup2(trace[1], 3);
                               signal(SIGXFSZ, SIG_IGN);
                           });
    close(trace[1]);
    FILE* in = fdopen(trace[0], "r");
    ASSERT_NE(in, nullptr);

    bool full = false;
    long lineNumber = 0, firstFailure = -1;
    int failureLines = 0, savesAfterFailure = 0, gamesAfterFailure = 0, dropsAfterFailure = 0,
        settingsFailures = 0;
    std::string snapshot;
    char* raw = nullptr;
    std::size_t capacity = 0;
    std::string logs;
    while (getline(&raw, &capacity, in) > 0) {
        ++lineNumber;
        rapidjson::Document line;
        line.Parse(raw);
        if (line.HasParseError() || !line.IsObject())
            continue;
        const std::string type = line["type"].GetString();
        if (!full && type == "save") {
            // The disk fills up while the game runs, after it has saved at least once.
            const rlimit none{0, 0};
            ASSERT_EQ(prlimit(game, RLIMIT_FSIZE, &none, nullptr), 0);
            full = true;
        }
        const std::string text = type == "log" ? line["text"].GetString() : "";
        if (!text.empty())
            logs += text + "\n";
        if (text.find("game.json") != std::string::npos) {
            ++failureLines;
            if (firstFailure < 0) {
                firstFailure = lineNumber;
                // No save can succeed after this failure: the disk holds its final state.
                snapshot = gameprocess::readFile(data + "/game.json");
            }
        }
        if (text.find("UserDefault.json") != std::string::npos)
            ++settingsFailures;
        if (firstFailure < 0)
            continue;
        if (type == "save")
            ++savesAfterFailure;
        if (type == "game")
            ++gamesAfterFailure;
        if (type == "sound" && std::string(line["file"].GetString()) == "res/sounds/block_down.mp3")
            ++dropsAfterFailure;
    }
    std::free(raw);
    std::fclose(in);
    EXPECT_EQ(gameprocess::wait(game), 0) << logs.substr(logs.size() > 4000 ? logs.size() - 4000 : 0);

    ASSERT_GE(firstFailure, 0) << "a save failed and said so";
    EXPECT_GE(gamesAfterFailure, 1) << "whole games went on with a full disk";
    EXPECT_GE(dropsAfterFailure, 10) << "many placements, so many failed saves";
    EXPECT_LE(failureLines, 2) << "the failure is logged once, not at every save:\n" << logs;
    EXPECT_LE(settingsFailures, 2) << "the settings' failure is logged once too:\n" << logs;
    EXPECT_EQ(savesAfterFailure, 0);
    // Nothing saved before is lost or damaged: the file is the last good save, whole.
    EXPECT_EQ(gameprocess::readFile(data + "/game.json"), snapshot);
    const SavedGame after = readSavedGame(data);
    ASSERT_TRUE(after.valid);
    EXPECT_GE(after.best, before.best);
    EXPECT_GE(settingsCounter(data, "gameOverCount"), 1);
    ASSERT_NO_FATAL_FAILURE(expectRestored(data, work, after, 0));
    fs::remove_all(data);
    fs::remove_all(work);
}

}  // namespace
