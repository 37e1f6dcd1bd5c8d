// The keyboard's finger on the board layer: in the power buffer Enter lifts the board cell
// nearest the cursor, Tab trades it for the next occupied cell, the arrows carry it one cell at
// a time with the shadow a drag would show, Enter drops it and Esc puts it back. Auto-repeated
// arrows move; an auto-repeated Enter lets nothing go twice.
#include "Layers/PlayKeyboard.h"
#include "GameEngineTestSupport.h"
#include "PlayCoreLayerSupport.h"

namespace enginetest {
namespace {

using Key = vt::EventKeyboard::KeyCode;

class PlayKeyboardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        keyboard = PlayKeyboard::create(layer, nullptr, nullptr);
        scene->addChild(keyboard);
        enterPlay();
    }
    void press(Key key, bool repeat = false) {
        keyboard->onKeyPressed(key, repeat, false);
        frame();
        ASSERT_TRUE(boardtest::boardAgrees(layer));
    }
    PlayKeyboard* keyboard = nullptr;
};

TEST_F(PlayKeyboardTest, PowerBufferCellsAreLiftedCarriedAndDroppedOneCellAtATime) {
    engine->bufferOn = true;
    BlockUnit* near = putCell(26, 6);  // row 3, column 2: one from the cursor at 3, 3
    BlockUnit* far = putCell(60, 2);   // row 7, column 4
    press(Key::ENTER);
    ASSERT_EQ(layer->dragUnit, near);
    EXPECT_EQ(engine->boardUnits[26], nullptr) << "lifted off the board";
    EXPECT_EQ(near->getPosition(), engine->cellCentre(3, 2)) << "hangs over its own cell";

    press(Key::TAB);  // the next occupied cell instead
    ASSERT_EQ(layer->dragUnit, far);
    EXPECT_EQ(engine->boardUnits[26], near) << "the first one is back";
    press(Key::ESCAPE);
    EXPECT_EQ(layer->dragUnit, nullptr);
    EXPECT_EQ(engine->boardUnits[60], far);

    press(Key::TAB);  // from the board, Tab means the tray: none there
    EXPECT_EQ(layer->dragUnit, nullptr);
    press(Key::SPACE);  // the cursor is at 7, 4 now: the far cell is nearest
    ASSERT_EQ(layer->dragUnit, far);
    press(Key::DOWN_ARROW);
    press(Key::DOWN_ARROW, true);
    press(Key::LEFT_ARROW, true);
    EXPECT_EQ(far->getPosition(), engine->cellCentre(5, 3));
    EXPECT_EQ(engine->shadowUnit->getPosition(), engine->cellCentre(5, 3)) << "the drag's shadow";
    EXPECT_EQ(engine->shadowUnit->mainSprite->getOpacity(), 100);
    press(Key::ENTER);
    press(Key::ENTER, true);  // held down: nothing more
    EXPECT_EQ(layer->dragUnit, nullptr);
    EXPECT_EQ(engine->boardUnits[43], far);
    EXPECT_EQ(engine->boardUnits[60], nullptr);
}

TEST_F(PlayKeyboardTest, AHeldPieceHangsWhereADragToTheSameCellPutsIt) {
    Block* piece = trayPiece(1, 30);  // the 5 x 1 bar
    piece->touchRect = vt::Rect(piece->getPosition().x - 186, piece->getPosition().y - 37, 372, 74);
    press(Key::KEY_2);
    ASSERT_EQ(layer->dragBlock, piece);
    // The cursor starts at 3, 3; a bar five wide stops at column 3.
    for (int i = 0; i < 6; ++i) press(Key::RIGHT_ARROW, i > 0);
    EXPECT_EQ(layer->targetIndex, BoardGrid::indexOf(3, 3));
    const vt::Vec2 finger = boardtest::fingerForPiece(piece, 27);
    EXPECT_TRUE(boardtest::near(piece->getPosition(), finger + vt::Vec2(0, 37 + PlayCoreLayer::LIFT)));
    EXPECT_TRUE(layer->isDropable);
    EXPECT_EQ(layer->hintBlock->getPosition(), layer->hintPosition(27));
    press(Key::ESCAPE);
    EXPECT_TRUE(layer->isPieceFlyingHome());
}

}  // namespace
}  // namespace enginetest
