// What the desktop executable refuses before a game starts, and what it keeps off the terminal:
// one game per data folder, arguments it cannot use, nowhere to save, debug lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "ScenarioRun.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

Outcome runGame(const std::vector<std::string>& args, const std::string& work,
                const std::function<void()>& inChild = {}) {
    Outcome o;
    o.code = gameprocess::wait(gameprocess::spawn(args, work + "/out.txt", work + "/err.txt", inChild));
    o.out = gameprocess::readFile(work + "/out.txt");
    o.err = gameprocess::readFile(work + "/err.txt");
    return o;
}

std::string writeScript(const std::string& work, const std::string& text) {
    const std::string path = work + "/script.txt";
    std::ofstream(path) << text;
    return path;
}

// Waits until the game has taken the folder's lock: it writes its process id after locking.
bool waitForLock(const std::string& data, pid_t game) {
    for (int i = 0; i < 3000; ++i) {
        if (gameprocess::readFile(data + "/vantrel.lock") == std::to_string(game) + "\n")
            return true;
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(DataFolderLock, ASecondGameOnTheFolderIsRefusedAndTheLockDiesWithTheFirst) {
    const std::string data = gameprocess::freshFolder("lock-data", false);
    const std::string work = gameprocess::freshFolder("lock-work", false);
    // Runs until killed.
    const pid_t first =
        gameprocess::spawn(gameprocess::headless({"--data-dir", data, "--frames", "100000000"}), "", "");
    ASSERT_TRUE(waitForLock(data, first));

    const Outcome second = runGame(gameprocess::headless({"--data-dir", data, "--frames", "2"}), work);
    EXPECT_NE(second.code, 0);
    EXPECT_NE(second.err.find("in use by another vantrel, process " + std::to_string(first)),
              std::string::npos)
        << second.err;
    // Another folder is free.
    const std::string other = gameprocess::freshFolder("lock-other", false);
    EXPECT_EQ(runGame(gameprocess::headless({"--data-dir", other, "--frames", "2"}), work).code, 0);

    // A game that crashes leaves the lock file behind, but not the lock.
    kill(first, SIGKILL);
    EXPECT_EQ(gameprocess::wait(first), 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(data + "/vantrel.lock"));
    const Outcome after = runGame(gameprocess::headless({"--data-dir", data, "--frames", "2"}), work);
    EXPECT_EQ(after.code, 0) << after.err;
    fs::remove_all(data);
    fs::remove_all(other);
    fs::remove_all(work);
}

struct Refusal {
    const char* name;
    std::vector<std::string> args;  // after the executable; "DATA", "EMPTY", "SCRIPT" are replaced
    std::string script;             // written to SCRIPT
    const char* message;            // on standard error
};

TEST(CommandLine, EachArgumentItCannotUseIsRefusedBeforeAnythingIsSaved) {
    const std::vector<Refusal> cases = {
        {"content folder without the content",
         {"--headless", "--resources", "EMPTY"},
         "",
         "is not the game's content: missing res/ccbi/gameLayer.ccbi, res/plist/game.plist, "
         "res/plist/game.png"},
        {"content folder that does not exist",
         {"--headless", "--resources", "EMPTY/none"},
         "",
         "does not exist"},
        {"unknown script command",
         {"--headless", "--script", "SCRIPT"},
         "frames 10\njump 3\nframes 10\n",
         "line 2: unknown command \"jump\""},
        {"bad script arguments",
         {"--headless", "--script", "SCRIPT"},
         "frames ten\n",
         "line 1: bad arguments for \"frames\""},
        {"unknown host callback",
         {"--headless", "--script", "SCRIPT"},
         "host noSuchCallback\nframes 10\n",
         "no host callback named noSuchCallback"},
        {"script in a window run", {"--script", "SCRIPT"}, "frames 1\n", "--script goes with --headless"},
        {"trace of a window run where it cannot be written",
         {"--trace", "EMPTY/none/t.jsonl"},
         "",
         "cannot write the trace"},
        {"frames in a window run", {"--frames", "10"}, "", "--frames goes with --headless"},
        {"invariants in a window run", {"--check-invariants"}, "", "--check-invariants goes with --headless"},
        {"autoplay in a window run", {"--autoplay"}, "", "--autoplay goes with --headless"},
        {"seed above 2^32-1",
         {"--headless", "--seed", "4294967296"},
         "",
         "--seed wants a whole number from 0"},
        {"negative seed", {"--headless", "--seed", "-1"}, "", "--seed wants a whole number from 0"},
        {"frame wider than any screen",
         {"--headless", "--frame-size", "8193x1136"},
         "",
         "--frame-size wants"},
        {"frame taller than any screen",
         {"--headless", "--frame-size", "640x100000"},
         "",
         "--frame-size wants"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = gameprocess::freshFolder("refused-data", false);
        const std::string work = gameprocess::freshFolder("refused-work", false);
        const std::string empty = work + "/empty", script = writeScript(work, c.script);
        fs::create_directories(empty);
        // A --resources of the case comes later and wins.
        std::vector<std::string> args = {VANTREL_EXECUTABLE, "--data-dir", data, "--resources",
                                         VANTREL_CONTENT_DIR};
        for (std::string a : c.args) {
            if (a.rfind("EMPTY", 0) == 0)
                a.replace(0, 5, empty);
            if (a == "SCRIPT")
                a = script;
            args.push_back(a);
        }
        const Outcome o = runGame(args, work);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(data + "/game.json"));
        fs::remove_all(data);
        fs::remove_all(work);
    }
}

TEST(CommandLine, TheEdgesOfTheRangesAreAccepted) {
    const std::string work = gameprocess::freshFolder("edges-work", false);
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "4294967295"}, {"--seed", "0"}, {"--frame-size", "8192x4096"}, {"--frame-size", "16x16"}};
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[1]);
        const std::string data = gameprocess::freshFolder("edges-data", false);
        std::vector<std::string> args = {"--data-dir", data, "--frames", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome o = runGame(gameprocess::headless(args), work);
        EXPECT_EQ(o.code, 0) << o.err;
        fs::remove_all(data);
    }
    fs::remove_all(work);
}

struct Environment {
    const char* name;
    const char* xdg;    // null: unset; "WORK..." is under the test's folder
    const char* home;   // likewise
    const char* saves;  // where the lock file must appear, or null when the game must refuse
};

// The game is started in the test's folder, so a relative path would land there.
TEST(DataFolder, FollowsXdgIgnoresRelativePathsAndRefusesWhenThereIsNowhereToSave) {
    const std::vector<Environment> cases = {
        {"absolute XDG_DATA_HOME", "WORK/xdg", "WORK/home", "WORK/xdg/vantrel"},
        {"relative XDG_DATA_HOME is ignored", "xdg", "WORK/home", "WORK/home/.local/share/vantrel"},
        {"empty XDG_DATA_HOME", "", "WORK/home", "WORK/home/.local/share/vantrel"},
        {"no XDG_DATA_HOME", nullptr, "WORK/home", "WORK/home/.local/share/vantrel"},
        {"neither", nullptr, nullptr, nullptr},
        {"relative both", "xdg", "home", nullptr},
    };
    for (const Environment& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = gameprocess::freshFolder("xdg-work", false);
        auto expand = [&](const char* p) {
            std::string s = p;
            if (s.rfind("WORK", 0) == 0)
                s.replace(0, 4, work);
            return s;
        };
        const Outcome o = runGame(gameprocess::headless({"--frames", "3"}), work, [&] {
            if (chdir(work.c_str()) != 0)
                _exit(126);
            c.xdg ? setenv("XDG_DATA_HOME", expand(c.xdg).c_str(), 1) : unsetenv("XDG_DATA_HOME");
            c.home ? setenv("HOME", expand(c.home).c_str(), 1) : unsetenv("HOME");
        });
        if (c.saves) {
            EXPECT_EQ(o.code, 0) << o.err;
            EXPECT_TRUE(fs::exists(expand(c.saves) + "/vantrel.lock"));
        } else {
            EXPECT_EQ(o.code, 2);
            EXPECT_NE(o.err.find("nowhere to save"), std::string::npos) << o.err;
            EXPECT_NE(o.err.find("--data-dir"), std::string::npos) << o.err;
        }
        // Nothing relative to the folder it was started in.
        if (c.xdg && std::string(c.xdg) == "xdg") {
            EXPECT_FALSE(fs::exists(work + "/xdg"));
        }
        if (c.home && std::string(c.home) == "home") {
            EXPECT_FALSE(fs::exists(work + "/home"));
        }
        EXPECT_FALSE(fs::exists(work + "/vantrel-data"));
        fs::remove_all(work);
    }
}

// The engine's debug lines go to the trace only; a warning still reaches the terminal.
TEST(Terminal, DebugLinesStayInTheTraceUnlessVerbose) {
    const char* debugLines[] = {"PlayBaseLayer: member", "_labelBestScore_y", "desktop host: setBMEnable"};
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        const std::string data = gameprocess::freshFolder("quiet-data", false);
        const std::string work = gameprocess::freshFolder("quiet-work", false);
        std::ofstream(data + "/game.json") << "{ not json";
        std::vector<std::string> args = {"--data-dir", data,
                                         "--script",   writeScript(work, "frames 300\nquit\n"),
                                         "--trace",    work + "/trace.jsonl"};
        if (verbose)
            args.push_back("--verbose");
        const Outcome o = runGame(gameprocess::headless(args), work);
        ASSERT_EQ(o.code, 0) << o.err;
        std::string traced;
        for (const auto& l : gameprocess::readTrace(work + "/trace.jsonl"))
            if (gameprocess::isType(l, "log"))
                traced += std::string(l["text"].GetString()) + "\n";
        for (const char* line : debugLines) {
            EXPECT_NE(traced.find(line), std::string::npos) << line;
            EXPECT_EQ(o.err.find(line) != std::string::npos, verbose) << line << "\n" << o.err;
        }
        EXPECT_NE(o.err.find("GameEngine::loadGameConfig: not valid JSON"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        fs::remove_all(data);
        fs::remove_all(work);
    }
}

}  // namespace

namespace {

// A board on which no piece of the tray fits: the game is over at once.
std::string stuckGame(int best, int score) {
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if ((r * 3 + c) % 4 != 0)
                cells.push_back({r, c, 1 + (r * 5 + c * 3) % 7});
    return savedGame(best, score, cells, {{0, 24, 4}, {1, 24, 6}, {2, 24, 2}});
}

// The game-over screen's share, leaderboard and rate buttons on the desktop: the score text and
// the local best scores are shown to the player, the rate button opens the project's page.
TEST(DesktopServices, TheResultButtonsDoWhatADesktopCan) {
    ScenarioOptions options;
    options.gameJson = stuckGame(1280, 560);
    const ScenarioRun run = playScenario(
        "frames 560\ndown 170 181\nup 170 181\nframes 10\ndown 320 181\nup 320 181\nframes 10\n"
        "down 470 181\nup 470 181\nframes 10\nquit\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    ASSERT_TRUE(run.find("scene", "name", "PlayFinishScene")) << run.logs();
    std::vector<std::string> notices;
    for (const auto* l : run.of("notice")) notices.push_back((*l)["text"].GetString());
    ASSERT_EQ(notices.size(), 2u) << run.logs();
    EXPECT_EQ(notices[0], "No clipboard to copy the score to");  // headless: there is none
    EXPECT_EQ(notices[1].rfind("Best scores: ", 0), 0u) << notices[1];
    const rapidjson::Document* open = run.find("host", "method", "openURL");
    ASSERT_NE(open, nullptr) << run.logs();
    EXPECT_STREQ((*open)["args"][0].GetString(), "https://vantrel.invalid/");
}

// libcurl and the mixer, with the libraries under them, load only when a game needs them: a
// headless game (no sound device) without a telemetry URL loads neither; one with a URL loads
// libcurl to send.
TEST(LibrariesOnDemand, AHeadlessGameLoadsNeitherUntilItSendsARequest) {
    const std::string work = gameprocess::freshFolder("on-demand-work", false);
    const auto loaded = [&](const std::vector<std::string>& extra, const char* library) {
        const std::string data = gameprocess::freshFolder("on-demand-data", false);
        std::vector<std::string> args = {"--data-dir", data, "--frames", "240"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome o = runGame(gameprocess::headless(args), work, [] { setenv("LD_DEBUG", "files", 1); });
        fs::remove_all(data);
        EXPECT_EQ(o.code, 0) << o.err.substr(0, 2000);
        return o.err.find(std::string("file=") + library) != std::string::npos;
    };
    EXPECT_FALSE(loaded({}, "libcurl"));
    EXPECT_FALSE(loaded({}, "libSDL2_mixer"));
    // The address refuses the connection at once; the request is what counts.
    EXPECT_TRUE(loaded({"--telemetry-url", "http://127.0.0.1:9/t"}, "libcurl"));
    fs::remove_all(work);
}

}  // namespace
