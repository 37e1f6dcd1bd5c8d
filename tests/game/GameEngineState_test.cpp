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

}  // namespace
}  // namespace enginetest
