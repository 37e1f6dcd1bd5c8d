// Dealing: the first-launch trays, weighted trays, slot geometry, the New-block state.
#include "BlockWeights.h"
#include "GameEngineTestSupport.h"

namespace enginetest {
namespace {

// Fixture for dealing tests: it reads the tray as shape numbers and empties it so that the next
// deal starts clean.
class DealTest : public EngineTest {
protected:
    std::vector<int> trayShapes() {
        std::vector<int> shapes;
        // An empty slot reads as -1, since 0 is a real shape.
        for (Block* p : engine->trayBlocks) shapes.push_back(p ? p->shape : -1);
        return shapes;
    }
    void clearTray() {
        for (int n = 0; n < 3; ++n) {
            // The nodes must leave their parent before the pointers are set to null, or the old
            // pieces would stay on the layer with nothing here left to reach them.
            if (engine->trayBlocks[n])
                engine->trayBlocks[n]->removeFromParent();
            if (engine->hintBlocks[n])
                engine->hintBlocks[n]->removeFromParent();
            engine->trayBlocks[n] = engine->hintBlocks[n] = nullptr;
        }
    }
};

TEST_F(DealTest, FirstLaunchTrays) {
    engine->dealMode = 3;
    // With mode 3 the deals follow a fixed script from the cursor, one entry per piece, so three
    // trays use nine entries.
    Block::scriptedCursor = 0;
    const std::vector<std::vector<int>> expected = {{9, 25, 3}, {1, 6, 0}, {9, 2, 1}};
    for (const auto& tray : expected) {
        engine->getNewBlocks();
        EXPECT_EQ(trayShapes(), tray);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(engine->hintBlocks[n]->shape, tray[n]);
        clearTray();
    }
    EXPECT_EQ(engine->dealMode, 3);
    // A restart switches every later deal to weighted.
    engine->state = GameEngine::Over;
    engine->gameRestart();
    EXPECT_EQ(engine->dealMode, 1);
    // The restart neither rewinds the script nor draws from it: the cursor stays where the three
    // trays left it.
    EXPECT_EQ(Block::scriptedCursor, 9);
}

TEST_F(DealTest, SlotsHintsAndSound) {
    audio().clear();
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    engine->getNewBlocks();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(countEffect("res/sounds/block_appear.mp3"), 1);
    for (int n = 0; n < 3; ++n) {
        Block* p = engine->trayBlocks[n];
        Block* h = engine->hintBlocks[n];
        ASSERT_TRUE(p && h);
        // Slots lie 200 apart, with centres at x = 120, 320 and 520.
        const vt::Vec2 slot(120.0f + 200 * n, 190);
        EXPECT_EQ(p->getPosition(), slot);
        EXPECT_EQ(p->homePosition, slot);
        EXPECT_FLOAT_EQ(p->getScale(), 0.42f);
        EXPECT_EQ(p->getAnchorPoint(), vt::Vec2(0.5f, 0.5f));
        EXPECT_EQ(p->getTag(), n);
        EXPECT_EQ(p->getParent(), layer);
        EXPECT_EQ(p->getLocalZOrder(), 10);
        const vt::Size size = p->getContentSize();
        // The touch area is centred on the slot and uses the content size without the 0.42 scale,
        // so it is larger than the piece as drawn.
        EXPECT_EQ(p->touchRect,
                  vt::Rect(slot.x - size.width / 2, slot.y - size.height / 2, size.width, size.height));
        EXPECT_GE(p->colour, 1);
        EXPECT_LE(p->colour, 7);
        EXPECT_EQ(h->colour, p->colour);
        // The hint starts hidden and transparent at full scale, anchored at its corner, while the
        // tray piece is small and anchored at its centre.
        EXPECT_FALSE(h->isVisible());
        EXPECT_FLOAT_EQ(h->getScale(), 1.0f);
        EXPECT_EQ(h->getAnchorPoint(), vt::Vec2(0, 0));
        EXPECT_EQ(h->getOpacity(), 0);
        EXPECT_EQ(h->getTag(), n);
        EXPECT_EQ(h->homePosition, slot);
    }
    clearTray();
    engine->mute = true;
    audio().clear();
    engine->getNewBlocks();
    EXPECT_TRUE(effects().empty());
}

TEST_F(DealTest, WeightedTraysNeverHoldThreeShapesOfOneGroup) {
    // The groups are taken for score 0, which matches the engine because nothing here scores.
    const auto groups = BlockWeights::groupsForScore(0);
    for (int deal = 0; deal < 400; ++deal) {
        engine->getNewBlocks();
        const auto shapes = trayShapes();
        const int g0 = BlockWeights::groupIndexOf(groups, shapes[0]);
        const int g1 = BlockWeights::groupIndexOf(groups, shapes[1]);
        const int g2 = BlockWeights::groupIndexOf(groups, shapes[2]);
        // Two shapes of one group are allowed; all three are not. The deals are random, so the
        // rule is tried 400 times.
        EXPECT_FALSE(g0 == g1 && g1 == g2) << shapes[0] << " " << shapes[1] << " " << shapes[2];
        clearTray();
        runtime->stepFrame();
    }
}

TEST_F(DealTest, EnteringPlayWithAnEmptyTrayDealsThroughNewBlock) {
    int saves = 0;
    engine->setSaveObserver([&saves](const std::string&) { ++saves; });
    std::vector<std::pair<int, int>> changes;
    engine->setStateObserver([&changes](int from, int to) { changes.emplace_back(from, to); });
    engine->changeToState(GameEngine::Play);
    EXPECT_EQ(engine->getGameState(), GameEngine::NewBlock);
    // Play's enter finds the tray empty and changes to NewBlock before it has finished, so both
    // changes are recorded within one call.
    const std::vector<std::pair<int, int>> nested = {{GameEngine::None, GameEngine::Play},
                                                     {GameEngine::Play, GameEngine::NewBlock}};
    EXPECT_EQ(changes, nested);
    EXPECT_EQ(saves, 2);  // the deal, then Play's enter
    for (Block* p : engine->trayBlocks) {
        ASSERT_NE(p, nullptr);
        // The pieces start at scale 0 with one action running, which grows them to tray size.
        EXPECT_EQ(p->getScale(), 0);
        EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
    }
    // The deal lasts 0.3 s, which is 18 frames at 60 Hz, and ends in the frame after that. Frame
    // 17 is still inside it and frame 20 is past it.
    frames(17);
    EXPECT_EQ(engine->getGameState(), GameEngine::NewBlock);
    frames(3);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    // Entering Play again, now with a full tray, adds the third save.
    EXPECT_EQ(saves, 3);
    for (Block* p : engine->trayBlocks) {
        EXPECT_FLOAT_EQ(p->getScale(), 0.42f);
        EXPECT_EQ(p->getOpacity(), 255);
    }
}

}  // namespace
}  // namespace enginetest
