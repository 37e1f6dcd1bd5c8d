// The whole tutorial on a first launch, played by real touches through the running game: the
// loading scene, the play scene with the play layout, the four lessons and the first real game.
// After every frame the engine's board and tray must agree with what the board layer shows.
#include <algorithm>
#include <set>

#include "PlayCoreLayerSupport.h"
#include "ScreensTestSupport.h"
#include "rapidjson/document.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace screenstest {
namespace {

using boardtest::boardAgrees;
using boardtest::fingerForCell;
using boardtest::fingerForPiece;

class TutorialTest : public ScreensTest, public testing::WithParamInterface<vt::Size> {
protected:
    GameEngine* engine() { return GameEngine::getInstance(); }
    PlayCoreLayer* layer() {
        PlayScene* scene = running<PlayScene>();
        return scene ? scene->coreLayer : nullptr;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            runtime->stepFrame();
            ASSERT_TRUE(boardAgrees(layer()))
                << "state " << engine()->getGameState() << ", frame " << runtime->getFrameNumber();
        }
    }
    // Steps (checking every frame) until the engine is in `state`; false after `limit` frames.
    bool stepUntilState(int state, int limit = 300) {
        for (int i = 0; i < limit && engine()->getGameState() != state; ++i) {
            step();
            if (HasFatalFailure())
                return false;
        }
        return engine()->getGameState() == state;
    }
    void drag(vt::Vec2 from, vt::Vec2 to) {
        runtime->touchDown(0, from);
        step();
        for (int k = 1; k <= 6; ++k) {
            runtime->touchMove(0, from + (to - from) * (k / 6.0f));
            step();
        }
        runtime->touchUp(0, to);
        step();
    }
    void dragPiece(int slot, int index) {
        Block* piece = engine()->trayBlocks[slot];
        ASSERT_NE(piece, nullptr);
        drag(piece->getPosition(), fingerForPiece(piece, index));
    }
    void dragCell(int from, int to) {
        drag(engine()->cellCentre(BoardGrid::rowOf(from), BoardGrid::columnOf(from)), fingerForCell(to));
    }

    // What the lesson shows: the picture and tip of `lesson` (1 to 3) and the finger, nothing else.
    void expectLessonShown(int lesson) {
        GameEngine* e = engine();
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(e->guideImages[i], nullptr);
            ASSERT_NE(e->guideTips[i], nullptr);
            EXPECT_EQ(e->guideImages[i]->isVisible(), i == lesson - 1) << "picture " << i + 1;
            EXPECT_EQ(e->guideTips[i]->isVisible(), i == lesson - 1) << "tip " << i + 1;
        }
        EXPECT_GT(e->guideTips[lesson - 1]->getNumberOfRunningActions(), 0u);
        ASSERT_NE(e->guideFinger, nullptr);
        EXPECT_TRUE(e->guideFinger->isVisible());
        EXPECT_EQ(e->guideFinger->getNumberOfRunningActions(), 1u);
    }
    void expectNothingShown() {
        GameEngine* e = engine();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(e->guideImages[i]->isVisible()) << "picture " << i + 1;
            EXPECT_FALSE(e->guideTips[i]->isVisible()) << "tip " << i + 1;
        }
        EXPECT_FALSE(e->guideFinger->isVisible());
    }
    std::set<int> occupied() {
        std::set<int> out;
        for (int i = 0; i < 64; ++i) {
            if (engine()->boardIndexes[i])
                out.insert(i);
        }
        return out;
    }
    float meter() { return layer()->loadingBar->getPercentage(); }
};

TEST_P(TutorialTest, FirstLaunchPlaysTheFourLessonsIntoTheFirstRealGame) {
    start(GetParam());
    ASSERT_NE(reachPlay(), nullptr);
    step();
    GameEngine* e = engine();

    // Lesson 1: a row of three finishes row 3.
    ASSERT_EQ(e->getGameState(), GameEngine::Guide1);
    EXPECT_TRUE(e->isNew);
    expectLessonShown(1);
    ASSERT_NE(e->trayBlocks[1], nullptr);
    EXPECT_EQ(e->trayBlocks[1]->shape, 4);
    EXPECT_EQ(occupied().count(26), 0u);
    dragPiece(1, 26);
    ASSERT_TRUE(stepUntilState(GameEngine::Guide1Elimination, 20));
    expectNothingShown();
    EXPECT_EQ(e->guideFinger->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(e->power, 30);
    EXPECT_FLOAT_EQ(meter(), 30);
    for (int c = 0; c < 8; ++c) ASSERT_EQ(e->boardUnits[24 + c]->eliminationArmed, true) << c;

    // Lesson 2: a square finishes columns 3 and 4.
    ASSERT_TRUE(stepUntilState(GameEngine::Guide2, 80));
    expectLessonShown(2);
    EXPECT_EQ(e->trayBlocks[1]->shape, 9);
    EXPECT_FLOAT_EQ(meter(), 30) << "the power stays between lessons";
    dragPiece(1, 27);
    ASSERT_TRUE(stepUntilState(GameEngine::Guide2Elimination, 20));
    EXPECT_EQ(e->eliminationColumns, (std::vector<int>{3, 4}));
    EXPECT_TRUE(e->eliminationRows.empty());
    EXPECT_FLOAT_EQ(meter(), 70);

    // Lesson 3: a 3 x 3 square finishes rows 2 to 4 and starts the power buffer.
    ASSERT_TRUE(stepUntilState(GameEngine::Guide3, 80));
    expectLessonShown(3);
    EXPECT_EQ(e->trayBlocks[1]->shape, 24);
    sounds.clear();
    dragPiece(1, 19);
    ASSERT_TRUE(stepUntilState(GameEngine::Guide3Elimination, 20));
    EXPECT_EQ(e->eliminationRows, (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(e->eliminationColumns.empty());
    EXPECT_TRUE(e->bufferOn);
    EXPECT_EQ(played("res/sounds/buffer_start.mp3"), 1);
    EXPECT_EQ(played("res/sounds/buffer_middle.mp3"), 1);

    // Lesson 4: the finger lifts cell (5, 5) one row up; rows 0 to 4 are forgotten.
    ASSERT_TRUE(stepUntilState(GameEngine::Guide3_2, 60));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(e->boardIndexes[i], 0) << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(e->guideImages[i]->isVisible());
        EXPECT_FALSE(e->guideTips[i]->isVisible());
    }
    EXPECT_TRUE(e->guideFinger->isVisible());
    EXPECT_FLOAT_EQ(e->guideFinger->getRotation(), 0);
    EXPECT_NEAR(e->guideFinger->getPositionX(), e->cellCentre(5, 5).x + 29.8f, 0.01f);
    EXPECT_NEAR(e->guideFinger->getPositionY(), e->cellCentre(5, 5).y - 37.25f, 0.01f);
    ASSERT_NE(e->boardUnits[45], nullptr);
    ASSERT_EQ(e->boardIndexes[53], 0);
    step(60);
    EXPECT_TRUE(e->bufferOn) << "the buffer does not count down in the tutorial";
    EXPECT_FLOAT_EQ(e->bufferTime, 20);
    dragCell(45, 53);
    ASSERT_TRUE(stepUntilState(GameEngine::Guide3_2Elimination, 5));
    EXPECT_FALSE(e->guideFinger->isVisible());

    // The first real game: row 6 (completed by the move) is gone, everything is reset and saved.
    // Entering Play with the tray empty goes on to NewBlock at once; 0.3 s later Play again.
    ASSERT_TRUE(stepUntilState(GameEngine::NewBlock, 60));
    EXPECT_FALSE(e->isNew);
    ASSERT_TRUE(stepUntilState(GameEngine::Play, 40));
    step(30);
    EXPECT_EQ(occupied(), (std::set<int>{40, 42, 47, 57, 58, 62}));
    EXPECT_EQ(e->_score, 0);
    EXPECT_EQ(e->_scoreBest, 0);
    EXPECT_EQ(e->_scoreCurrent, 0);
    EXPECT_FALSE(e->bufferOn);
    EXPECT_EQ(e->power, 0);
    EXPECT_FLOAT_EQ(meter(), 0);
    for (Block* piece : e->trayBlocks) EXPECT_NE(piece, nullptr);
    expectNothingShown();

    rapidjson::Document saved;
    saved.Parse(vt::FileUtils::getInstance()->getStringFromFile(dataDir.string() + "/game.json").c_str());
    ASSERT_TRUE(saved.IsObject());
    EXPECT_FALSE(saved["game"]["isNew"].GetBool());
}

INSTANTIATE_TEST_SUITE_P(Frames, TutorialTest,
                         testing::Values(vt::Size(640, 1136), vt::Size(1125, 2436), vt::Size(1080, 2160),
                                         vt::Size(1440, 2272)));

TEST_F(TutorialTest, APlacementThatClearsNothingKeepsTheLessonWaiting) {
    start({640, 1136});
    ASSERT_NE(reachPlay(), nullptr);
    step();
    ASSERT_EQ(engine()->getGameState(), GameEngine::Guide1);
    // Row 2 has room for the three cells but is not completed by them.
    dragPiece(1, BoardGrid::indexOf(2, 2));
    step(20);
    EXPECT_EQ(engine()->boardIndexes[18], 1);
    EXPECT_NE(engine()->getGameState(), GameEngine::Guide1Elimination);
    EXPECT_TRUE(engine()->isNew) << "the tray emptied: a deal follows, but the tutorial is not done";
}

}  // namespace
}  // namespace screenstest
