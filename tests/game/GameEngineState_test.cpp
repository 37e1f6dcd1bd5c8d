// The state machine and the life-cycle operations.
#include "GameEngineTestSupport.h"

namespace enginetest {
namespace {

class StateTest : public EngineTest {};

TEST_F(StateTest, AskingForTheCurrentStateRunsNothing) {
    engine->changeToState(GameEngine::Play);
    ASSERT_EQ(engine->getGameState(), GameEngine::NewBlock);
    frames(20);
    ASSERT_EQ(engine->getGameState(), GameEngine::Play);
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    engine->changeToState(GameEngine::Play);
    EXPECT_EQ(saves, 0);
    // The pause menu's restart: only the deal saves, Play's enter does not run again.
    engine->gameRestartWithoutAnimation();
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(engine->dealMode, 1);
    EXPECT_EQ(engine->roundStartTime, fakeNow());
}

TEST_F(StateTest, IdleShineFiresTheFrameAfterFiveSeconds) {
    engine->changeToState(GameEngine::Play);
    frames(20);
    putCell(0);
    ASSERT_TRUE(engine->idleWipeOn);
    engine->idleWipeTime = 0;
    // 0.5 s frames: the timer reaches 5.0 after ten, passes it after eleven, fires on the twelfth.
    for (int i = 0; i < 11; ++i) engine->doUpdate(0.5f);
    EXPECT_EQ(engine->boardUnits[0]->getState(), BlockUnit::Normal);
    engine->doUpdate(0.5f);
    EXPECT_EQ(engine->boardUnits[0]->getState(), BlockUnit::Wipe);
    EXPECT_EQ(engine->idleWipeTime, 0);
    // A touch-down stops the timer without resetting it.
    engine->idleWipeTime = 3;
    engine->idleWipeOn = false;
    engine->doUpdate(0.5f);
    EXPECT_EQ(engine->idleWipeTime, 3);
}

TEST_F(StateTest, ResetKeepsTheTutorialPower) {
    engine->state = GameEngine::Guide2;
    engine->power = 30;
    engine->initData();
    EXPECT_EQ(engine->power, 30);
    engine->state = GameEngine::Play;
    engine->initData();
    EXPECT_EQ(engine->power, 0);
    EXPECT_EQ(engine->bufferTime, 20);
    EXPECT_EQ(engine->comboCount, 1);
    EXPECT_EQ(engine->previewIndex, -1);
}

TEST_F(StateTest, RestartDuringTheBufferStopsItsLoopingSound) {
    engine->changeToState(GameEngine::Play);
    frames(20);
    engine->addPower(100);
    audio().clear();
    engine->gameRestartWithoutAnimation();
    EXPECT_FALSE(engine->bufferOn);
    EXPECT_EQ(audio().requests().front().kind, vt::RecordingAudioEngine::Request::Kind::STOP_ALL_EFFECTS);
}

TEST_F(StateTest, InterruptAndPrintBoard) {
    putCell(10, 4);
    std::vector<std::string> lines;
    vt::Log::setSink([&lines](const std::string& l) { lines.push_back(l); });
    engine->printBoard("background");
    vt::Log::setSink(nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "background,row = 1 column = 2,color = 4"), lines.end());
    layer->touchActive = true;
    engine->gameInterrupt();
    EXPECT_FALSE(layer->touchActive);
}

TEST_F(StateTest, FirstStartOfAFinishedGameDealsAFreshOne) {
    engine->setLayer(nullptr);
    engine->isOver = true;
    engine->_scoreBest = 300;
    engine->_score = 120;
    engine->applyGameConfig(
        R"({"game":{"isNew":false,"isSaveGame":false,"mute":true,"_scoreBest":300,"_score":120,"_scoreCurrent":120,)"
        R"("_level":0,"isOver":true},"blocks":[{"index":0,"indexBlock":9,"color":3}],"indexes":[{"index":5,"value":1}],)"
        R"("boards":[{"color":2,"row":0,"column":5}]})");
    engine->setLayer(layer);
    engine->gameFirstStart();
    EXPECT_EQ(engine->boardUnits[5], nullptr);
    EXPECT_EQ(engine->boardIndexes[5], 0);
    EXPECT_EQ(engine->_score, 0);
    EXPECT_EQ(engine->_scoreBest, 300);
    EXPECT_TRUE(engine->mute);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    for (Block* p : engine->trayBlocks) ASSERT_NE(p, nullptr);
    EXPECT_EQ(engine->roundStartTime, fakeNow());
}

TEST_F(StateTest, FirstStartOfASavedGameContinuesIt) {
    engine->setLayer(nullptr);
    engine->applyGameConfig(
        R"({"game":{"isNew":false,"isSaveGame":true,"mute":false,"_scoreBest":300,"_score":120,"_scoreCurrent":110,)"
        R"("_level":0,"isOver":false},"blocks":[{"index":1,"indexBlock":9,"color":3}],"indexes":[{"index":5,"value":1}],)"
        R"("boards":[{"color":2,"row":0,"column":5}]})");
    // Loaded pieces and cells wait, kept alive, for a layer.
    runtime->stepFrame();
    ASSERT_NE(engine->boardUnits[5], nullptr);
    EXPECT_EQ(engine->boardUnits[5]->getParent(), nullptr);
    engine->setLayer(layer);
    EXPECT_EQ(engine->boardUnits[5]->getParent(), layer);
    EXPECT_EQ(engine->trayBlocks[1]->getParent(), layer);
    EXPECT_EQ(engine->hintBlocks[1]->getParent(), layer);
    // A second attach adds nothing twice.
    engine->initUiWidget();
    engine->gameFirstStart();
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    EXPECT_EQ(engine->trayBlocks[0], nullptr);
    EXPECT_EQ(engine->trayBlocks[1]->shape, 9);
    EXPECT_EQ(engine->_scoreCurrent, 110);
    frame();
    EXPECT_EQ(engine->_scoreCurrent, 111);
    EXPECT_TRUE(tablesAgree());
}

// Each timed state ends in the first 60 Hz frame whose time is strictly past its mark; marks that
// are whole frames (0.3 s, 0.5 s, 1 s, 2 s, 20 s) must not be passed a frame early or late.
struct DurationCase {
    const char* name;
    int state;      // entered with changeToState
    int next;       // the state it moves on to (Play with an empty tray goes on to NewBlock)
    int lastFrame;  // the frame in which it does
};

class Durations : public StateTest, public testing::WithParamInterface<DurationCase> {};

TEST_P(Durations, EndOnTheFrameAfterTheirMark) {
    const DurationCase& c = GetParam();
    putCell(0);
    engine->state = c.state == GameEngine::CannotDrop ? GameEngine::Play : GameEngine::None;
    engine->changeToState(static_cast<GameEngine::State>(c.state));
    ASSERT_EQ(engine->getGameState(), c.state);
    int n = 0;
    while (engine->getGameState() == c.state && n < 400) {
        frame();
        ++n;
    }
    EXPECT_EQ(engine->getGameState(), c.next);
    EXPECT_EQ(n, c.lastFrame);
}

INSTANTIATE_TEST_SUITE_P(
    States, Durations,
    testing::Values(DurationCase{"NewBlock", GameEngine::NewBlock, GameEngine::Play, 19},
                    DurationCase{"Lesson1Clear", GameEngine::Guide1Elimination, GameEngine::Guide2, 61},
                    DurationCase{"Lesson2Clear", GameEngine::Guide2Elimination, GameEngine::Guide3, 61},
                    DurationCase{"Lesson3Clear", GameEngine::Guide3Elimination, GameEngine::Guide3_2, 31},
                    DurationCase{"Lesson4Clear", GameEngine::Guide3_2Elimination, GameEngine::NewBlock, 31},
                    DurationCase{"CannotDrop", GameEngine::CannotDrop, GameEngine::Over, 121}),
    [](const testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

TEST_F(StateTest, TheBufferRunsOutInTheTwelveHundredthFrameAndDrainsByWholePercent) {
    enterPlay();
    engine->addPower(100);
    std::vector<int> shown;
    int n = 0;
    while (engine->bufferOn && n < 1300) {
        frame();
        ++n;
        shown.push_back(engine->power);
    }
    EXPECT_EQ(n, 1200);
    // 20 s less twelve frames is exactly 99 % left.
    ASSERT_GT(shown.size(), 13u);
    EXPECT_EQ(shown[10], 99);
    EXPECT_EQ(shown[11], 99);
    EXPECT_EQ(shown[12], 98);
}

TEST_F(StateTest, IdleShineAtSixtyHertzFiresInFrameThreeHundredAndTwo) {
    enterPlay();
    trayPiece(0, 0);
    putCell(0);
    engine->idleWipeOn = true;
    engine->idleWipeTime = 0;
    // 300 frames bring the timer to 5 s, the 301st passes it, the 302nd fires.
    frames(301);
    EXPECT_EQ(engine->boardUnits[0]->getState(), BlockUnit::Normal);
    frame();
    EXPECT_EQ(engine->boardUnits[0]->getState(), BlockUnit::Wipe);
}

}  // namespace
}  // namespace enginetest
