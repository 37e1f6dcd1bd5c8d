// The tray planner on small boards whose best plan is known: the order that lets a clear make
// room, the drop that would take the only 3 x 3 square, a tray with pieces already placed, and a
// board where nothing fits. Each plan is replayed drop by drop on the board's own rules.
#include <gtest/gtest.h>

#include <string>

#include "BlockConfig.h"
#include "PlacementPlanner.h"

namespace {

using Planner = PlacementPlanner;

// Eight rows, the top row first; '#' occupied, '.' empty.
Planner::Board boardFrom(const std::array<const char*, 8>& picture) {
    Planner::Board board;
    for (int line = 0; line < 8; ++line) {
        const int row = 7 - line;
        for (int column = 0; column < 8; ++column)
            board[BoardGrid::indexOf(row, column)] = picture[line][column] == '#';
    }
    return board;
}

struct PlanCase {
    const char* name;
    std::array<const char*, 8> board;
    std::array<int, 3> shapes;  // -1: the slot is empty
    int placed;                 // how many drops the best plan makes
    int firstSlot;              // -1: any
    int firstIndex;             // -1: any
    int lines;                  // cleared over the whole plan
    bool keepsSquare;           // the board left still has an empty 3 x 3 square
};

const PlanCase kCases[] = {
    // The bar fits only once the domino has cleared the bottom row (and the first column), so
    // the domino, in the last slot, goes first.
    {"ClearMakesRoom",
     {"#######.", "######.#", "#####.##", "####.###", "###.####", "##.#####", "#.######", "..######"},
     {30, -1, 1},
     2,
     2,
     0,
     2,
     false},
    // The square piece has one place, the 3 x 3 hole at the bottom left; the domino must stay out
    // of it, whichever goes first.
    {"LeavesTheSquareToTheSquare",
     {"###..#..", "#####.##", "#.######", "###.####", "######.#", "...#####", "...#####", "...#####"},
     {1, 24, -1},
     2,
     -1,
     -1,
     5,
     false},
    // A lone domino on the same board: it could lie in the square, but goes to the top row,
    // where it completes the fifth column.
    {"LoneDominoKeepsTheSquare",
     {"###..#..", "#####.##", "#.######", "###.####", "######.#", "...#####", "...#####", "...#####"},
     {-1, -1, 1},
     1,
     2,
     BoardGrid::indexOf(7, 3),
     1,
     true},
    // Only the middle slot still holds a piece; its one place completes two rows and a column.
    {"OnePieceLeft",
     {"#######.", "#######.", "######.#", "#####.##", "####.###", "###.####", "##.#####", "..######"},
     {-1, 2, -1},
     1,
     1,
     BoardGrid::indexOf(6, 7),
     3,
     false},
};

class PlanTable : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, FindsTheKnownBestPlanAndEveryDropIsLegal) {
    const PlanCase& c = GetParam();
    Planner::Board board = boardFrom(c.board);
    Planner::Tray tray;
    for (int slot = 0; slot < 3; ++slot) {
        if (c.shapes[slot] >= 0)
            tray[slot] = Planner::shapeOf(BLOCK_SHAPES[c.shapes[slot]]);
    }
    const auto plan = Planner::planTray(board, tray);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->count, c.placed);
    if (c.firstSlot >= 0) {
        EXPECT_EQ(plan->first().slot, c.firstSlot);
    }
    if (c.firstIndex >= 0) {
        EXPECT_EQ(plan->first().index, c.firstIndex);
    }
    // Replayed on the board's rules: each drop fits, uses a piece of the tray once, and clears
    // what the plan says.
    int lines = 0;
    std::array<bool, 3> used{};
    for (int n = 0; n < plan->count; ++n) {
        const Planner::Placement& step = plan->steps[n];
        ASSERT_TRUE(step.slot >= 0 && step.slot < 3 && tray[step.slot] && !used[step.slot]) << n;
        used[step.slot] = true;
        ASSERT_TRUE(board.fits(step.index, *tray[step.slot])) << n;
        const int cleared = Planner::placeAndClear(board, *tray[step.slot], step.index);
        EXPECT_EQ(cleared, step.lines) << n;
        lines += cleared;
    }
    EXPECT_EQ(lines, c.lines);
    if (c.keepsSquare) {
        EXPECT_TRUE(Planner::roomFor(board).square);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, PlanTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlanCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PlacementPlanner, NoPlanWhenNothingFitsOrTheTrayIsEmpty) {
    const Planner::Board checkered = boardFrom(
        {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"});
    Planner::Tray tray;
    tray[0] = Planner::shapeOf(BLOCK_SHAPES[1]);
    tray[2] = Planner::shapeOf(BLOCK_SHAPES[9]);
    EXPECT_FALSE(Planner::planTray(checkered, tray).has_value());
    EXPECT_FALSE(Planner::planTray(Planner::Board{}, Planner::Tray{}).has_value());
}

TEST(PlacementPlanner, RoomForTheHardestShapes) {
    struct Case {
        std::array<const char*, 8> board;
        bool square, row, column;
    };
    const Case cases[] = {
        {{"........", "........", "........", "........", "........", "........", "........", "........"},
         true,
         true,
         true},
        // One empty 3 x 3 square in the top right corner, nothing longer than three.
        {{"#####...", "#####...", "#####...", "########", "########", "########", "########", "########"},
         true,
         false,
         false},
        // A row of five and a column of five that cross, no square.
        {{"###.####", "###.####", "###.####", "###.####", "........", "########", "########", "########"},
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        const Planner::Room room = Planner::roomFor(boardFrom(c.board));
        EXPECT_EQ(room.square, c.square) << c.board[0];
        EXPECT_EQ(room.row, c.row) << c.board[0];
        EXPECT_EQ(room.column, c.column) << c.board[0];
    }
}

}  // namespace
