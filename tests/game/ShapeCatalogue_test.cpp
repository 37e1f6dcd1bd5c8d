// The catalogue checked against the pictures of the shapes as the screen draws them.
#include <gtest/gtest.h>

#include <string>

#include "BlockConfig.h"

namespace {

// Top row first, rows joined by " / ", X for a cell and a dot for a gap, cut to the shape's box.
std::string pictureOf(const int* mask) {
    // A mask has five entries to a row and starts with the bottom row, so entry j is column j % 5
    // of row j / 5. The box is measured from row 0 and column 0: it trims empty space above and to
    // the right, while a gap on the left or below would show in the picture.
    int width = 0, height = 0;
    for (int j = 0; j < BlockConfig::MASK_ENTRIES; ++j) {
        if (!mask[j])
            continue;
        width = std::max(width, j % 5 + 1);
        height = std::max(height, j / 5 + 1);
    }
    std::string picture;
    // Rows are stored from the bottom up but drawn from the top down. Cells 0, 1 and 6 give a box
    // of 2 by 2, with row 1 as ".X" and row 0 as "XX", hence ".X / XX".
    for (int row = height - 1; row >= 0; --row) {
        for (int column = 0; column < width; ++column) picture += mask[row * 5 + column] ? 'X' : '.';
        if (row > 0)
            picture += " / ";
    }
    return picture;
}

}  // namespace

TEST(ShapeCatalogue, EveryShapeLooksAsDrawn) {
    // The position in this list is the shape's index, so the order matters. A new shape needs its
    // picture at the same place: too many pictures do not compile, while a missing one leaves a
    // null pointer at the end.
    const char* pictures[BlockConfig::SHAPE_COUNT] = {"X",
                                                      "XX",
                                                      "X / X",
                                                      "X / X / X",
                                                      "XXX",
                                                      ".X / XX",
                                                      "XX / .X",
                                                      "XX / X.",
                                                      "X. / XX",
                                                      "XX / XX",
                                                      "XX / X. / X.",
                                                      "XX / .X / .X",
                                                      "X. / X. / XX",
                                                      ".X / .X / XX",
                                                      "XXXX",
                                                      ".X / XX / X.",
                                                      "X. / XX / .X",
                                                      ".XX / XX.",
                                                      "XX. / .XX",
                                                      "X / X / X / X",
                                                      ".X / XX / .X",
                                                      "X. / XX / X.",
                                                      "XXX / .X.",
                                                      ".X. / XXX",
                                                      "XXX / XXX / XXX",
                                                      "XXX / X.. / X..",
                                                      "XXX / ..X / ..X",
                                                      "..X / ..X / XXX",
                                                      "X.. / X.. / XXX",
                                                      "X / X / X / X / X",
                                                      "XXXXX"};
    for (int shape = 0; shape < BlockConfig::SHAPE_COUNT; ++shape) {
        SCOPED_TRACE(shape);
        const int* mask = BlockConfig::shapeMask(shape);
        // Stops here on a null mask, because pictureOf() reads through the pointer.
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(pictureOf(mask), pictures[shape]);
        // This compares addresses, not contents: shapeMask() must hand out the table's own row
        // rather than a copy.
        EXPECT_EQ(mask, BLOCK_SHAPES[shape]);
    }
}

TEST(ShapeCatalogue, EveryShapeTouchesRowZeroAndColumnZero) {
    for (int shape = 0; shape < BlockConfig::SHAPE_COUNT; ++shape) {
        const int* mask = BlockConfig::shapeMask(shape);
        // Two separate flags, because different cells may meet the two conditions. The shape ".X /
        // XX / .X" has a gap in its bottom left corner: it touches row 0 with cell 1 and column 0
        // with cell 5.
        bool row0 = false, column0 = false;
        for (int j = 0; j < BlockConfig::MASK_ENTRIES; ++j) {
            // The entries must be exactly 0 or 1, although pictureOf() would draw any non-zero
            // value as a cell.
            EXPECT_TRUE(mask[j] == 0 || mask[j] == 1) << shape;
            row0 |= mask[j] && j / 5 == 0;
            column0 |= mask[j] && j % 5 == 0;
        }
        EXPECT_TRUE(row0 && column0) << shape;
    }
}

TEST(ShapeCatalogue, IndexesOutsideTheCatalogueHaveNoMask) {
    // One index just below the range, the first one past its end, since the catalogue holds shapes
    // 0 to 30, and one far outside.
    for (int shape : {-1, 31, 1000}) {
        EXPECT_FALSE(BlockConfig::isValidShape(shape));
        EXPECT_EQ(BlockConfig::shapeMask(shape), nullptr);
    }
}

TEST(ShapeCatalogue, ColourFrames) {
    // Colour 0 has a name of its own instead of a number. STREQ compares the characters; comparing
    // two C strings with EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(BlockConfig::colourFrameName(0), "block_gray.png");
    for (int colour = 1; colour <= 7; ++colour)
        EXPECT_EQ(BlockConfig::colourFrameName(colour), "block_" + std::to_string(colour) + ".png");
    // Valid colours run from 0 to 7. The neighbours on both sides give a null pointer rather than
    // an empty name, so a caller has to check before using the result as text.
    EXPECT_EQ(BlockConfig::colourFrameName(-1), nullptr);
    EXPECT_EQ(BlockConfig::colourFrameName(8), nullptr);
}
