// The real game played through the headless driver, as a player would meet it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioRun.h"

namespace {

using Cell = SavedCell;
using Piece = SavedPiece;

// Every cell filled but two per row and column, none of them touching: only a single cell fits.
std::vector<Cell> boardWithIsolatedHoles() {
    std::vector<Cell> cells;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (c != r && c != (r + 4) % 8)
                cells.push_back({r, c, 1 + (r + c) % 7});
        }
    }
    return cells;
}

int frameOf(const rapidjson::Document* line) {
    return line ? (*line)["frame"].GetInt() : -1;
}

TEST(GameFlow, FirstLaunchLoadsForAHundredFramesThenStartsTheTutorial) {
    ScenarioOptions options;
    options.firstLaunch = true;
    ScenarioRun run = playScenario("frames 160\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    EXPECT_EQ(frameOf(run.find("scene", "name", "LoadingScene")), 0);
    EXPECT_EQ(frameOf(run.find("sound", "file", "res/sounds/loading.mp3")), 0);
    const rapidjson::Document* finished = run.find("event", "name", "event_loading_finish");
    EXPECT_EQ(frameOf(finished), 100);
    EXPECT_EQ(run.of("event").size(), 1u) << "the loading event is dispatched once";
    const rapidjson::Document* play = run.find("scene", "name", "PlayScene");
    ASSERT_NE(play, nullptr) << run.logs();
    EXPECT_GT(frameOf(play), 100);
    EXPECT_NE(run.find("sound", "file", "res/sounds/gameStart.mp3"), nullptr);
    EXPECT_NE(run.find("music", "op", "play"), nullptr);
    EXPECT_NE(run.find("host", "method", "startLoadingAd"), nullptr);
    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ((*engine)["state"].GetInt(), 1) << "a first launch starts the first lesson";
    EXPECT_TRUE((*engine)["isNew"].GetBool());
    EXPECT_EQ((*engine)["dealMode"].GetInt(), 3);
}

TEST(GameFlow, ARestoredGameContinuesWhereItWasSaved) {
    std::vector<Cell> cells = {{0, 0, 3}, {0, 1, 3}, {2, 5, 7}, {7, 7, 1}};
    std::vector<Piece> tray = {{0, 9, 2}, {2, 14, 6}};
    ScenarioOptions options;
    options.gameJson = savedGame(900, 340, cells, tray);
    ScenarioRun run = playScenario("frames 200\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    const rapidjson::Value* e = run.lastDump();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e)["state"].GetInt(), 9) << "Play";
    EXPECT_EQ((*e)["score"].GetInt(), 340);
    EXPECT_EQ((*e)["scoreBest"].GetInt(), 900);
    EXPECT_FALSE((*e)["isNew"].GetBool());
    const auto& board = (*e)["cells"];
    ASSERT_EQ(board.Size(), cells.size());
    for (rapidjson::SizeType i = 0; i < board.Size(); ++i) {
        EXPECT_EQ(board[i]["row"].GetInt(), cells[i].row);
        EXPECT_EQ(board[i]["column"].GetInt(), cells[i].column);
        EXPECT_EQ(board[i]["color"].GetInt(), cells[i].colour);
    }
    const auto& pieces = (*e)["tray"];
    ASSERT_EQ(pieces.Size(), tray.size()) << "the tray is not dealt again";
    for (rapidjson::SizeType i = 0; i < pieces.Size(); ++i) {
        EXPECT_EQ(pieces[i]["slot"].GetInt(), tray[i].slot);
        EXPECT_EQ(pieces[i]["shape"].GetInt(), tray[i].shape);
        EXPECT_EQ(pieces[i]["color"].GetInt(), tray[i].colour);
    }
    for (const rapidjson::Document* s : run.of("state")) {
        EXPECT_NE((*s)["to"].GetInt(), 11) << "a restored tray is not dealt again (NewBlock)";
    }
}

TEST(GameFlow, ABoardWhereNothingFitsEndsOnTheGameOverScreen) {
    ScenarioOptions options;
    options.gameJson = savedGame(500, 120, boardWithIsolatedHoles(), {{1, 9, 4}});
    ScenarioRun run = playScenario("frames 400\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    std::vector<int> states;
    for (const rapidjson::Document* s : run.of("state")) states.push_back((*s)["to"].GetInt());
    EXPECT_EQ(states, (std::vector<int>{9, 12, 13})) << "Play, CannotDrop, Over";
    const rapidjson::Document* cannotDrop = run.find("event", "name", "event_hide_pause_button");
    const rapidjson::Document* finish = run.find("event", "name", "event_play_finish");
    ASSERT_NE(cannotDrop, nullptr);
    ASSERT_NE(finish, nullptr);
    // More than 2 s in CannotDrop: the 121st frame after it began.
    EXPECT_EQ(frameOf(finish) - frameOf(cannotDrop), 121);
    EXPECT_NE(run.find("sound", "file", "res/sounds/gameOver.mp3"), nullptr);
    const rapidjson::Document* over = run.find("scene", "name", "PlayFinishScene");
    ASSERT_NE(over, nullptr) << run.logs();
    EXPECT_EQ(run.find("scene", "name", "PlayBestScene"), nullptr);
    const rapidjson::Document* jingle = run.find("sound", "file", "res/sounds/finishLayer.mp3");
    ASSERT_NE(jingle, nullptr);
    EXPECT_EQ(frameOf(jingle) - frameOf(over), 30) << "half a second after the screen appears";
    EXPECT_NE(run.find("host", "method", "startOverAd"), nullptr);
    EXPECT_NE(run.find("save", "file", "game.json"), nullptr);
}

// The four lessons played as a player would, on the default frame: each timed state lasts exactly
// its time in 60 Hz frames. A state entered by a piece's landing is stepped in that frame already,
// one entered by a touch or inside the engine's step from the next frame on.
TEST(GameFlow, TheLessonsClearsAndTheFirstDealLastTheirExactFrames) {
    ScenarioOptions options;
    options.firstLaunch = true;
    const std::string script =
        "frames 230\n"
        "drag 320.0 190.0 281.5 441.2 20\nframes 90\n"
        "drag 320.0 190.0 318.8 441.2 20\nframes 90\n"
        "drag 320.0 190.0 356.0 366.8 20\nframes 90\n"
        "drag 58.2 757.8 430.8 702.2 20\nframes 90\ndump\n";
    ScenarioRun run = playScenario(script, options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    std::map<int, int> entered, lasted;  // state: frame entered, frames until it was left
    for (const rapidjson::Document* s : run.of("state")) {
        const int frame = (*s)["frame"].GetInt();
        const int from = (*s)["from"].GetInt();
        if (entered.count(from) && !lasted.count(from))
            lasted[from] = frame - entered[from];
        entered.emplace((*s)["to"].GetInt(), frame);
    }
    // 1 s: 61 steps, the first in the landing's frame.
    EXPECT_EQ(lasted[5], 60) << "Guide1Elimination";
    EXPECT_EQ(lasted[6], 60) << "Guide2Elimination";
    // 0.5 s: 31 steps.
    EXPECT_EQ(lasted[7], 30) << "Guide3Elimination";
    EXPECT_EQ(lasted[8], 31) << "Guide3_2Elimination, entered by the touch that drops the cell";
    // 0.3 s: 19 steps, from the frame after the end of the tutorial dealt.
    EXPECT_EQ(lasted[11], 19) << "NewBlock";
    const rapidjson::Value* e = run.lastDump();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e)["state"].GetInt(), 9);
    EXPECT_FALSE((*e)["isNew"].GetBool());
}

}  // namespace

namespace {

std::string fmt(double v) {
    return std::to_string(v);
}

TEST(GameFlow, GoingToTheBackgroundDuringADragSendsThePieceHomeAndSaves) {
    ScenarioOptions options;
    options.gameJson = savedGame(900, 340, {{0, 0, 4}}, {{0, 0, 5}});
    ScenarioRun first = playScenario("frames 240\ndump\n", options);
    ASSERT_EQ(first.exitCode, 0) << first.logs();
    const rapidjson::Value* before = first.lastDump();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ((*before)["tray"].Size(), 1u);
    double x = (*before)["tray"][0]["x"].GetDouble(), y = (*before)["tray"][0]["y"].GetDouble();

    // Lift the piece, carry it over the board, and leave the game while the finger is down.
    ScenarioRun run =
        playScenario("frames 240\ndown " + fmt(x) + " " + fmt(y) + "\nframes 3\nmove " + fmt(x) + " " +
                         fmt(y + 250) + "\nframes 3\nbackground\nframes 5\nforeground\nframes 40\ndump\n",
                     options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    EXPECT_NE(run.find("sound", "file", "res/sounds/block_up.mp3"), nullptr) << "the piece was lifted";
    const rapidjson::Document* back = run.find("sound", "file", "res/sounds/block_back.mp3");
    ASSERT_NE(back, nullptr) << "the piece flies home";
    bool savedOnTheWayOut = false;
    for (const rapidjson::Document* save : run.of("save"))
        savedOnTheWayOut |= (*save)["frame"].GetInt() >= 246;
    EXPECT_TRUE(savedOnTheWayOut) << "going to the background saves the game";
    const rapidjson::Value* after = run.lastDump();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ((*after)["tray"].Size(), 1u);
    EXPECT_DOUBLE_EQ((*after)["tray"][0]["x"].GetDouble(), x);
    EXPECT_DOUBLE_EQ((*after)["tray"][0]["y"].GetDouble(), y);
    EXPECT_EQ((*after)["cells"].Size(), 1u) << "nothing was placed";

    // The board takes the next touch: the same piece can be lifted again.
    ScenarioRun again =
        playScenario("frames 240\ndown " + fmt(x) + " " + fmt(y) + "\nframes 3\nmove " + fmt(x) + " " +
                         fmt(y + 250) + "\nframes 3\nbackground\nframes 5\nforeground\nframes 40\n" +
                         "down " + fmt(x) + " " + fmt(y) + "\nframes 3\nup " + fmt(x) + " " + fmt(y) + "\n",
                     options);
    ASSERT_EQ(again.exitCode, 0) << again.logs();
    int lifts = 0;
    for (const rapidjson::Document* s : again.of("sound"))
        lifts += std::string((*s)["file"].GetString()) == "res/sounds/block_up.mp3";
    EXPECT_EQ(lifts, 2);
}

// The host reports ads while the game is in the background and its frame loop is stopped; the
// reports go out in their order once the game runs again, before the new play-time period that
// the host's foreground callback starts. A reward meanwhile is kept at once.
TEST(GameFlow, AdReportsAndARewardFromTheBackground) {
    ScenarioOptions options;
    options.extraArgs = {"--telemetry-url", "http://127.0.0.1:9"};
    ScenarioRun run = playScenario(
        "frames 120\nbackground\nhost adShowedToJni\nhost rewardUser\n"
        "host adClickedToJni\nframes 30\nforeground\nframes 2\n",
        options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    std::vector<std::pair<int, std::string>> reports;
    for (const rapidjson::Document* h : run.of("http")) {
        const std::string url = (*h)["url"].GetString();
        const std::string path =
            url.substr(0, url.find('?')).substr(std::string("http://127.0.0.1:9").size());
        if ((*h)["frame"].GetInt() > 120)
            reports.emplace_back((*h)["frame"].GetInt(), path);
    }
    EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{
                           {151, "/app/AdShow.php"}, {151, "/app/AdClick.php"}, {151, "/GameTimeLog.php"}}));
    const rapidjson::Document* reward = run.find("log", "text", "rewardUser: flushNum = 1");
    EXPECT_EQ(frameOf(reward), 120) << "kept while the game is in the background";
}

// A game whose sound the player switched off stays silent through a whole autoplayed game to its
// result screen; with sound on, the same seed is heard.
TEST(GameFlow, AMutedGameIsSilentFromStartToItsResult) {
    for (const bool muted : {true, false}) {
        ScenarioOptions options;
        std::string save = savedGame(0, 0, {}, {});
        const std::string soundOn = "\"mute\":false";
        ASSERT_NE(save.find(soundOn), std::string::npos);
        if (muted)
            save.replace(save.find(soundOn), soundOn.size(), "\"mute\":true");
        options.gameJson = save;
        options.extraArgs = {"--seed", "11", "--autoplay", "--games", "1"};
        ScenarioRun run = playScenario("frames 1\n", options);
        ASSERT_EQ(run.exitCode, 0) << run.logs();
        ASSERT_EQ(run.of("game").size(), 1u) << "one game played to its end\n" << run.logs();
        if (muted) {
            EXPECT_TRUE(run.of("sound").empty()) << "a muted game plays no effect";
        } else {
            EXPECT_NE(run.find("sound", "file", "res/sounds/block_down.mp3"), nullptr)
                << "placements are heard";
        }
    }
}

}  // namespace
