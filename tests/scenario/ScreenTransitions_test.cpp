// Taps as fast as a player's fingers go, through the real executable: every control is live only
// while its screen is settled, and every transition runs once.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioRun.h"

namespace {

// Design points of the plain frame (640 x 1136).
constexpr const char* kPause = "566 1059";
constexpr const char* kReplay = "566 974";
constexpr const char* kSound = "566 890";

// A game in play with something to lose: cells, three pieces and points.
std::string gameInPlay() {
    return savedGame(900, 340, {{0, 0, 3}, {0, 1, 3}, {2, 5, 7}, {7, 0, 1}},
                     {{0, 9, 2}, {1, 10, 5}, {2, 14, 6}});
}

// A tap: down, one frame, up.
std::string tap(const char* point) {
    return std::string("down ") + point + "\nframes 1\nup " + point + "\n";
}

void expectTheGameUntouched(const ScenarioRun& run) {
    EXPECT_EQ(run.count("sound", "file", "res/sounds/replay.mp3"), 0) << "no restart";
    EXPECT_EQ(run.count("host", "method", "startBackgroundAd"), 0) << "no restart ad";
    EXPECT_EQ(run.count("music", "op", "pause"), 0) << "the sound was not switched off";
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr) << run.logs();
    EXPECT_FALSE((*engine)["mute"].GetBool());
    EXPECT_EQ((*engine)["score"].GetInt(), 340);
    EXPECT_EQ((*engine)["cells"].Size(), 4u);
    EXPECT_EQ((*engine)["tray"].Size(), 3u);
}

struct GapCase {
    int frames;          // from the first tap's down to the second's
    bool menuStaysOpen;  // the second tap came before the menu was in place, so it did nothing
};

class PauseDoubleTap : public testing::TestWithParam<GapCase> {};

// The menu's buttons slide down from where the pause button is: a second tap on the pause button
// while they pass under it must reach neither of them.
TEST_P(PauseDoubleTap, TheSecondTapNeverLandsOnTheSlidingButtons) {
    const GapCase& c = GetParam();
    ScenarioOptions options;
    options.gameJson = gameInPlay();
    const std::string script = "frames 200\n" + tap(kPause) + "frames " + std::to_string(c.frames - 1) +
                               "\n" + tap(kPause) + "frames 60\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    expectTheGameUntouched(run);
    EXPECT_EQ((*run.lastDump())["paused"].GetBool(), c.menuStaysOpen)
        << "the second tap closes a settled menu and does nothing to a moving one";
}

INSTANTIATE_TEST_SUITE_P(Gaps, PauseDoubleTap,
                         testing::Values(GapCase{1, true}, GapCase{2, true}, GapCase{3, true},
                                         GapCase{4, true}, GapCase{5, true}, GapCase{6, true},
                                         GapCase{7, true}, GapCase{40, false}));

struct ClosingCase {
    const char* first;
    const char* second;
    int frames;  // from the first button's tap to the second's, while the menu slides away
};

class MenuClosing : public testing::TestWithParam<ClosingCase> {};

// Replay and sound close the menu; the buttons are dead from that moment, so a second tap while
// they slide away restarts nothing and switches nothing.
TEST_P(MenuClosing, AButtonTappedWhileTheMenuClosesDoesNothing) {
    const ClosingCase& c = GetParam();
    ScenarioOptions options;
    options.gameJson = gameInPlay();
    const std::string script = "frames 200\n" + tap(kPause) + "frames 40\n" + tap(c.first) + "frames " +
                               std::to_string(c.frames - 1) + "\n" + tap(c.second) + "frames 60\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const bool replayFirst = std::string(c.first) == kReplay;
    EXPECT_EQ(run.count("sound", "file", "res/sounds/replay.mp3"), replayFirst ? 1 : 0);
    // The restart ad is the host's "startBackgroundAd".
    EXPECT_EQ(run.count("host", "method", "startBackgroundAd"), replayFirst ? 1 : 0) << "one restart ad";
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ((*engine)["mute"].GetBool(), !replayFirst) << "the sound switched once";
    EXPECT_FALSE((*engine)["paused"].GetBool());
    if (!replayFirst) {
        EXPECT_EQ((*engine)["score"].GetInt(), 340) << "the game goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuClosing,
                         testing::Values(ClosingCase{kReplay, kReplay, 2}, ClosingCase{kReplay, kSound, 3},
                                         ClosingCase{kSound, kSound, 2}, ClosingCase{kSound, kReplay, 5},
                                         ClosingCase{kReplay, kReplay, 12},
                                         ClosingCase{kSound, kReplay, 15}));

// Every cell filled but two per row and column, none touching: only a single cell fits.
std::vector<SavedCell> boardWithIsolatedHoles() {
    std::vector<SavedCell> cells;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (c != r && c != (r + 4) % 8)
                cells.push_back({r, c, 1 + (r + c) % 7});
        }
    }
    return cells;
}

// The end of a game: nothing of the board moves in the two seconds before the result screen;
// on it, the buttons are live only while it stands still, so restart runs once and nothing is
// shared while the screen leaves; the music starts once for the next game.
TEST(ScreenTransitions, TheEndOfAGameAndPlayAgainRunOnceHoweverFastTheTaps) {
    ScenarioOptions options;
    options.gameJson = savedGame(500, 120, boardWithIsolatedHoles(), {{1, 9, 4}});
    // The bar of slot 1 fits nowhere; the game ends in its first frame of play.
    std::string script = "frames 150\ndrag 320 190 320 600 10\nframes 140\n";
    // On the game-over screen: restart twice, share, rank and rate while it leaves.
    script += "frames 40\n" + tap("320 320") + tap("320 320") + tap("170 180") + tap("320 180") +
              tap("470 180") + "frames 60\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Document* cannotDrop = run.find("event", "name", "event_hide_pause_button");
    const rapidjson::Document* over = run.find("scene", "name", "PlayFinishScene");
    ASSERT_NE(cannotDrop, nullptr);
    ASSERT_NE(over, nullptr) << run.logs();
    for (const rapidjson::Document* s : run.of("sound")) {
        if ((*s)["frame"].GetInt() > (*cannotDrop)["frame"].GetInt()) {
            EXPECT_STRNE((*s)["file"].GetString(), "res/sounds/block_up.mp3") << "a piece was lifted";
        }
    }
    EXPECT_EQ(run.count("sound", "file", "res/sounds/replay.mp3"), 1) << "one restart";
    EXPECT_EQ(run.count("host", "method", "share"), 0) << "nothing shared while the screen leaves";
    EXPECT_EQ(run.count("host", "method", "showLeaderboards"), 0);
    EXPECT_EQ(run.count("host", "method", "openURL"), 0);
    int playsAfterOver = 0;
    for (const rapidjson::Document* m : run.of("music")) {
        if ((*m)["frame"].GetInt() > (*over)["frame"].GetInt() &&
            std::string((*m)["op"].GetString()) == "play")
            ++playsAfterOver;
    }
    EXPECT_EQ(playsAfterOver, 1) << "the music starts once for the next game";
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ((*engine)["scene"].GetString(), "PlayScene");
    EXPECT_EQ((*engine)["state"].GetInt(), 9) << "a fresh game in play";
    EXPECT_EQ((*engine)["tray"].Size(), 3u);
}

// Enter and Space play again on a result screen, as its restart button: once however fast the
// keys come, not while the screen still comes in, and not under the statistics page.
struct PlayAgainKeyCase {
    const char* name;
    int best;          // 500: game over; 100: a new best
    std::string keys;  // from the frame the result screen starts to come in
    int restarts;
    const char* scene;  // the screen 60 frames after the keys
};

class PlayAgainKeys : public testing::TestWithParam<PlayAgainKeyCase> {};

TEST_P(PlayAgainKeys, RestartOnceWhileTheScreenIsSettled) {
    const PlayAgainKeyCase& c = GetParam();
    ScenarioOptions options;
    options.gameJson = savedGame(c.best, 120, boardWithIsolatedHoles(), {{1, 9, 4}});
    const std::string script =
        "frames 150\ndrag 320 190 320 600 10\nframes 140\n" + c.keys + "frames 60\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    EXPECT_EQ(run.count("sound", "file", "res/sounds/replay.mp3"), c.restarts) << run.logs();
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ((*engine)["scene"].GetString(), c.scene);
    if (c.restarts) {
        EXPECT_EQ((*engine)["score"].GetInt(), 0) << "a new game";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayAgainKeys,
    testing::Values(
        PlayAgainKeyCase{"Enter", 500, "frames 40\nkey enter\n", 1, "PlayScene"},
        PlayAgainKeyCase{"SpaceOnNewBest", 100, "frames 40\nkey space\n", 1, "PlayScene"},
        PlayAgainKeyCase{"EnterTwiceAtOnce", 500, "frames 40\nkey enter\nkey enter\n", 1, "PlayScene"},
        PlayAgainKeyCase{"EnterThenSpace", 100, "frames 40\nkey enter\nframes 2\nkey space\n", 1,
                         "PlayScene"},
        PlayAgainKeyCase{"EnterWhileTheScreenComes", 500, "key enter\n", 0, "PlayFinishScene"},
        PlayAgainKeyCase{"EnterUnderTheStatisticsPage", 500,
                         "frames 40\n" + tap("560 1060") + "frames 60\nkey enter\n", 0, "PlayFinishScene"}),
    [](const testing::TestParamInfo<PlayAgainKeyCase>& info) { return std::string(info.param.name); });

// The first three lessons, played as the tutorial shows them, leave the player in the fourth.
const char* kFirstThreeLessons =
    "frames 230\n"
    "drag 320.0 190.0 281.5 441.2 20\nframes 90\n"
    "drag 320.0 190.0 318.8 441.2 20\nframes 90\n"
    "drag 320.0 190.0 356.0 366.8 20\nframes 90\n";

// Replay from the pause menu in the last lesson ends the tutorial cleanly: the bonus off and
// silent, the player no longer new, saved; the next launch plays the saved game and keeps the
// best score of the games played since.
TEST(ScreenTransitions, ReplayInTheLastLessonEndsTheTutorialAndLosesNothing) {
    ScenarioOptions options;
    options.firstLaunch = true;
    std::string script = std::string(kFirstThreeLessons) + "dump\n" + tap(kPause) + "frames 40\n" +
                         tap(kReplay) + "frames 60\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    auto dumps = run.of("dump");
    ASSERT_EQ(dumps.size(), 2u);
    ASSERT_EQ((*dumps[0])["engine"]["state"].GetInt(), 4) << "the last lesson\n" << run.logs();
    ASSERT_TRUE((*dumps[0])["engine"]["bufferOn"].GetBool());
    const rapidjson::Value& engine = (*dumps[1])["engine"];
    EXPECT_EQ(engine["state"].GetInt(), 9);
    EXPECT_FALSE(engine["isNew"].GetBool());
    EXPECT_FALSE(engine["bufferOn"].GetBool());
    EXPECT_EQ(engine["power"].GetInt(), 0);
    EXPECT_EQ(engine["scoreBest"].GetInt(), 0);
    EXPECT_EQ(run.count("host", "method", "startBackgroundAd"), 1) << "one restart ad";
    // The buffer's loop was stopped after the replay.
    const int replayFrame = (*run.find("sound", "file", "res/sounds/replay.mp3"))["frame"].GetInt();
    bool stopped = false;
    for (const rapidjson::Document* s : run.of("stop_effects"))
        stopped |= (*s)["frame"].GetInt() >= replayFrame;
    EXPECT_TRUE(stopped) << "the bonus loop stops";

    // The next launch: no tutorial, the saved game goes on.
    ScenarioOptions again;
    again.dataDir = run.dataDir;
    ScenarioRun next = playScenario("frames 200\ndump\n", again);
    ASSERT_EQ(next.exitCode, 0) << next.logs();
    const rapidjson::Value* restored = next.lastDump();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ((*restored)["state"].GetInt(), 9) << "the tutorial does not start again";
    EXPECT_FALSE((*restored)["isNew"].GetBool());
    EXPECT_EQ((*restored)["tray"].Size(), engine["tray"].Size());
}

}  // namespace
