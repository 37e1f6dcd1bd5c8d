// The piece node: its build from the catalogue, its looks, the tier it takes from the engine's
// score, and the first-launch sequence.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/Sprite.h"

namespace {

// Each test runs with silent logs, real content files and an engine score of 0, so a piece built
// without further setup takes the lowest tier. The engine and the scripted cursor outlive a test,
// which is why both are saved and put back.
class PieceTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::Log::setQuiet(true);
        vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        engine = GameEngine::getInstance();
        savedScore = engine->_score;
        savedDealMode = engine->dealMode;
        savedCursor = Block::scriptedCursor;
        engine->_score = 0;
    }
    // The shared values are restored before the reset, so the next test starts from the state this
    // one found.
    void TearDown() override {
        engine->_score = savedScore;
        engine->dealMode = savedDealMode;
        Block::scriptedCursor = savedCursor;
        vt::Director::getInstance()->reset();  // drains the pool
    }

    // Builds through the same two steps each time: create, then initBlock2. The result of
    // initBlock2 is dropped, so tests of a refused shape that need it call create and initBlock2
    // themselves.
    static Block* built(int shape, int colour = 2) {
        Block* piece = Block::create();
        piece->initBlock2(shape, colour);
        return piece;
    }
    // Returns the cached frame, so comparing it with a sprite's frame checks that both are the
    // same object, not merely an equal picture.
    static vt::SpriteFrame* frame(const std::string& name) {
        return vt::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    GameEngine* engine = nullptr;
    int savedScore = 0, savedDealMode = 1, savedCursor = 0;
};

// Pixel sizes are the cell count times the 74.5 pitch, cut to a whole number: 3 cells give 223.5,
// kept as 223, and 5 give 372.5, kept as 372. The score equals the number of cells, not the area
// of the box: shape 26 spans 3 by 3 but scores 5.
TEST_F(PieceTest, GeometryOfShapes) {
    struct Case {
        int shape, count, width, height, pixelWidth, pixelHeight;
    } cases[] = {
        {0, 1, 1, 1, 74, 74},    {1, 2, 2, 1, 149, 74},   {6, 3, 2, 2, 149, 149}, {14, 4, 4, 1, 298, 74},
        {24, 9, 3, 3, 223, 223}, {26, 5, 3, 3, 223, 223}, {29, 5, 1, 5, 74, 372}, {30, 5, 5, 1, 372, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Block* piece = built(c.shape);
        EXPECT_EQ(piece->getScore(), c.count);
        EXPECT_EQ(piece->cells.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(piece->getChildrenCount(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(piece->width, c.width);
        EXPECT_EQ(piece->height, c.height);
        EXPECT_EQ(piece->getWidth(), c.pixelWidth);
        EXPECT_EQ(piece->getHeight(), c.pixelHeight);
        EXPECT_EQ(piece->getContentSize(), vt::Size(c.pixelWidth, c.pixelHeight));
        EXPECT_EQ(piece->shape, c.shape);
    }
}

// Cells are created row by row, and by column within a row, so an index into the cell list is
// predictable. Other tests here rely on fixed cell indexes.
TEST_F(PieceTest, CellsSitOnTheGridInMaskOrder) {
    Block* piece = built(26);
    const int expected[][2] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    ASSERT_EQ(piece->cells.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        BlockUnit* cell = piece->cells[i];
        EXPECT_EQ(cell->row, expected[i][0]);
        EXPECT_EQ(cell->col, expected[i][1]);
        EXPECT_EQ(cell->getParent(), piece);
        EXPECT_EQ(cell->getAnchorPoint(), vt::Vec2(0.5f, 0.5f));
        // Cells are anchored at their centre, hence the half step: row 0, column 2 sits at x = 2.5
        // * 74.5 = 186.25 and y = 37.25.
        EXPECT_EQ(cell->getPosition(), vt::Vec2((cell->col + 0.5f) * 74.5f, (cell->row + 0.5f) * 74.5f));
        EXPECT_EQ(piece->mask[cell->row][cell->col], 1);
    }
    int marked = 0;
    for (auto& row : piece->mask)
        for (int entry : row) marked += entry;
    // The loop above found the five expected entries set to 1; a sum of 5 shows that no further
    // entry is marked.
    EXPECT_EQ(marked, 5);

    Block* single = built(0);
    EXPECT_EQ(single->cells[0]->getPosition(), vt::Vec2(37.25f, 37.25f));
    Block* six = built(6);  // no cell at mask (0, 0)
    EXPECT_EQ(six->mask[0][0], 0);
    EXPECT_EQ(six->cells[0]->row, 0);
    EXPECT_EQ(six->cells[0]->col, 1);
}

// The fallback applies to the picture only. The piece still reports the colour it was given, so
// code reading that field can meet a value that has no picture of its own.
TEST_F(PieceTest, InvalidColourShowsColourOneButIsKept) {
    Block* piece = built(9, 8);
    EXPECT_EQ(piece->colour, 8);
    for (BlockUnit* cell : piece->cells) EXPECT_EQ(cell->mainSprite->getSpriteFrame(), frame("block_1.png"));
}

// Valid shapes run from 0 to 30, so -1 and 31 are the values just outside. A refused shape returns
// false and leaves the piece as create made it, with no cells, children, score or size.
TEST_F(PieceTest, ShapeOutsideTheCatalogueLeavesThePieceEmpty) {
    for (int shape : {-1, 31, 500}) {
        Block* piece = Block::create();
        EXPECT_FALSE(piece->initBlock2(shape, 3));
        EXPECT_TRUE(piece->cells.empty());
        EXPECT_EQ(piece->getChildrenCount(), 0u);
        EXPECT_EQ(piece->getScore(), 0);
        EXPECT_EQ(piece->width, 0);
        EXPECT_EQ(piece->getContentSize(), vt::Size(0, 0));
    }
    // A piece is built once: a second call is refused even for a valid shape, and the score stays
    // 1 instead of becoming the 9 of shape 24.
    Block* twice = built(0);
    EXPECT_FALSE(twice->initBlock2(24, 1));
    EXPECT_EQ(twice->getScore(), 1);
}

TEST_F(PieceTest, NewPieceIsEmpty) {
    Block* piece = Block::create();
    EXPECT_TRUE(piece->cells.empty());
    EXPECT_EQ(piece->width, 0);
    EXPECT_EQ(piece->height, 0);
    EXPECT_TRUE(piece->dropable);
    EXPECT_EQ(piece->gridSize, 5);
    for (auto& row : piece->mask)
        for (int entry : row) EXPECT_EQ(entry, 0);
    // Every piece carries its own table of the 31 shapes, which must match the catalogue entry by
    // entry.
    for (int s = 0; s < 31; ++s) EXPECT_EQ(piece->shapeMasks[s], BLOCK_SHAPES[s]);
    EXPECT_EQ(piece->scriptedShapes.size(), 27u);
}

// The undroppable look dims the cell sprites to 50. The droppable look restores full opacity and
// also repaints each cell from the piece's colour.
TEST_F(PieceTest, DroppableLookRoundTrip) {
    Block* piece = built(23, 4);
    piece->showDropable(false);
    for (BlockUnit* cell : piece->cells) EXPECT_EQ(cell->mainSprite->getOpacity(), 50);
    // One cell is recoloured on purpose: the return to colour 4 shows that the colour comes from
    // the piece and not from what the cell last showed.
    piece->cells[2]->changeColor(6);
    piece->showDropable(true);
    for (BlockUnit* cell : piece->cells) {
        EXPECT_EQ(cell->mainSprite->getOpacity(), 255);
        EXPECT_EQ(cell->colour, 4);
        EXPECT_EQ(cell->mainSprite->getSpriteFrame(), frame("block_4.png"));
    }
    EXPECT_EQ(piece->getOpacity(), 255);

    // Colour 12 has no picture, so repainting gives the cell colour 1, the same fallback as at
    // build time.
    Block* odd = built(0, 12);
    odd->showDropable(true);
    EXPECT_EQ(odd->cells[0]->colour, 1);
}

TEST_F(PieceTest, HintAndDragLooksChangeOnlyTheCellPictures) {
    Block* hint = built(25);
    // The piece itself is made invisible first, to show that the hint look sets the cell sprites
    // to 122 without touching the piece's own opacity.
    hint->setOpacity(0);
    hint->setHintState();
    EXPECT_EQ(hint->getOpacity(), 0);
    for (BlockUnit* cell : hint->cells) EXPECT_EQ(cell->mainSprite->getOpacity(), 122);

    Block* bar = built(30);
    std::vector<vt::Vec2> before;
    for (BlockUnit* cell : bar->cells) before.push_back(cell->getPosition());
    // Scaling reaches the sprite inside each cell and not the cell node, so the cells shrink in
    // place while their spacing and the piece's size stay the same.
    bar->setBlockUnitScale(0.95f);
    EXPECT_EQ(bar->getContentSize(), vt::Size(372, 74));
    for (std::size_t i = 0; i < bar->cells.size(); ++i) {
        EXPECT_EQ(bar->cells[i]->getPosition(), before[i]);
        EXPECT_FLOAT_EQ(bar->cells[i]->mainSprite->getScale(), 0.95f);
        EXPECT_FLOAT_EQ(bar->cells[i]->getScale(), 1.0f);
    }
}

// The scores lie on both sides of the first threshold, 1000, and at or just below later ones. The
// last cumulative value of the groups is the sum of all weights.
TEST_F(PieceTest, PieceTakesTheTierOfTheScoreWhenCreated) {
    struct Case {
        int score;
        std::size_t groups;
        int total;
    } cases[] = {{999, 9, 23}, {1000, 10, 27}, {2999, 11, 31}, {3000, 12, 34}, {4000, 12, 36}};
    for (const Case& c : cases) {
        engine->_score = c.score;
        Block* piece = Block::create();
        engine->_score = 0;  // later score changes do not reach a made piece
        EXPECT_EQ(piece->weightGroups.size(), c.groups) << c.score;
        EXPECT_EQ(piece->weightGroups.back().cumulative, c.total) << c.score;
        EXPECT_EQ(piece->getBlockGroupIndexByBlockIndex(9), 6);
        // Shape 10 belongs to no group in these tiers, and the lookup then returns the number of
        // groups, one past the last valid index. Callers must check for that before using the
        // result.
        EXPECT_EQ(piece->getBlockGroupIndexByBlockIndex(10), static_cast<int>(c.groups));
    }
}

TEST_F(PieceTest, ExceptDrawThroughThePiece) {
    // A fixed seed makes the count repeatable. The allowed 150 is about five standard deviations
    // for 4600 draws at 6 in 23.
    vt::Random::seed(404);
    Block* piece = Block::create();
    int squaresOfNine = 0;
    const int draws = 4600;
    for (int i = 0; i < draws; ++i) {
        int shape = piece->getBlockIndexByWeightExceptIndex(9);
        ASSERT_NE(shape, 9);
        squaresOfNine += shape == 24;
    }
    // 6 in 23 (1200 expected); the plain weight would give 200.
    EXPECT_NEAR(squaresOfNine, 1200, 150);
}

// Mode 3 deals the fixed list through a cursor common to all pieces. The mode is checked before
// each draw, so it must hold through the 27th and change to 1 only once that one is dealt.
TEST_F(PieceTest, FirstLaunchSequenceThenWeighted) {
    Block::scriptedCursor = 0;
    engine->dealMode = 3;
    const int expected[27] = {9, 25, 3, 1, 6,  0, 9, 2, 1,  24, 1, 9, 14, 2,
                              6, 4,  0, 9, 19, 4, 1, 8, 25, 1,  4, 9, 2};
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(engine->dealMode, 3) << i;
        Block* piece = Block::create();  // the cursor is shared by all pieces
        EXPECT_EQ(piece->getSimpleBlock(), expected[i]) << i;
    }
    EXPECT_EQ(engine->dealMode, 1);
    EXPECT_EQ(Block::scriptedCursor, 27);

    // Asked again, it does not read past the end: a weighted shape of the piece's tier.
    vt::Random::seed(3);
    Block* late = Block::create();
    // The mode is forced back while the cursor is already at the end. The draws must then fall
    // back to weights, set the mode to 1 again and leave the cursor at 27.
    engine->dealMode = 3;
    for (int i = 0; i < 20; ++i) {
        int shape = late->getSimpleBlock();
        // An index below the group count means the shape was found in one of the piece's groups.
        EXPECT_LT(late->getBlockGroupIndexByBlockIndex(shape), static_cast<int>(late->weightGroups.size()));
    }
    EXPECT_EQ(engine->dealMode, 1);
    EXPECT_EQ(Block::scriptedCursor, 27);
}

TEST_F(PieceTest, PiecesAndCellsAreFreedWithTheirParent) {
    // The caches keep what they load: fill them first (each cell picks one of six cracks).
    { vt::RefPtr<Block> warm(built(24)); }
    for (int crack = 1; crack <= 6; ++crack) {
        vt::TextureCache::getInstance()->addImage("res/images/block_crack" + std::to_string(crack) + ".png");
    }
    vt::Director::getInstance()->reset();
    // The count is taken after the reset, so the warm-up piece is gone and only lasting objects
    // are included.
    long before = vt::Ref::liveObjects();
    {
        vt::RefPtr<Block> piece(built(24));
        vt::Director::getInstance()->reset();  // drain: only the handle keeps it
        // Without this check the final comparison could pass even if the count never reacted to a
        // living piece.
        EXPECT_GT(vt::Ref::liveObjects(), before);
    }
    EXPECT_EQ(vt::Ref::liveObjects(), before);
}

}  // namespace
