/*
 * Checks the rules of an 8 by 8 board kept as 64 numbers in one row-by-row sequence, where 0 is
 * empty and 1 is occupied. Pieces are lists of row and column offsets from an anchor cell, so the
 * tests need no scene or engine. They follow the order of a move: test whether a piece fits, place
 * it, find the full lines, then clear them. A last test asks in advance which lines a single cell
 * would complete.
 */
#include "BoardGrid.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Piece = std::vector<std::pair<int, int>>;

// Takes flat cell indexes, not rows and columns. It relies on a new board starting empty, so only
// the listed cells end up occupied.
BoardGrid boardWith(std::initializer_list<int> occupied) {
    BoardGrid board;
    for (int i : occupied) board[i] = 1;
    return board;
}

// The reverse of boardWith: the listed cells are the only free ones, and an empty list gives a
// completely full board.
BoardGrid fullBoardExcept(std::initializer_list<int> empty) {
    BoardGrid board;
    for (int& cell : board) cell = 1;
    for (int i : empty) board[i] = 0;
    return board;
}

// Each pair is a row offset, then a column offset, and the anchor is the piece's cell at (0, 0).
// Rows count upwards, so kColumn3 grows towards the top edge.
const Piece kBar5 = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
const Piece kColumn3 = {{0, 0}, {1, 0}, {2, 0}};
const Piece kCorner = {{0, 0}, {1, 0}, {1, 1}};  // an L: lower-left, upper-left, upper-right
const Piece kSingle = {{0, 0}};

TEST(BoardGridTest, IndexRowAndColumnRoundTrip) {
    for (int i = 0; i < BoardGrid::CELLS; ++i) {
        EXPECT_EQ(BoardGrid::indexOf(BoardGrid::rowOf(i), BoardGrid::columnOf(i)), i);
        EXPECT_TRUE(BoardGrid::isCell(BoardGrid::rowOf(i), BoardGrid::columnOf(i)));
    }
    // The index is row * 8 + column, so (1, 0) gives 8 and (7, 7) gives 63, the last cell.
    EXPECT_EQ(BoardGrid::indexOf(1, 0), 8);  // row 1 starts one side further on
    EXPECT_EQ(BoardGrid::indexOf(7, 7), 63);
    EXPECT_FALSE(BoardGrid::isIndex(-1));
    EXPECT_FALSE(BoardGrid::isIndex(64));
    EXPECT_FALSE(BoardGrid::isCell(8, 0));
    EXPECT_FALSE(BoardGrid::isCell(0, -1));
}

TEST(BoardGridTest, FitsAtTheEdgesAndNotOverOccupiedCells) {
    struct Case {
        const char* what;
        BoardGrid board;
        const Piece* piece;
        int index;
        bool fits;
    };
    // Offsets must be checked as row and column, not as a flat sum. The bar at (2, 4) would cover
    // indexes 20 to 24, all on the board, yet 24 is already row 3, column 0. The corner at (0, 7)
    // would likewise reach index 16, at the start of row 2.
    const Case cases[] = {
        {"bar at column 3 ends on the right edge", {}, &kBar5, BoardGrid::indexOf(2, 3), true},
        {"bar at column 4 sticks out", {}, &kBar5, BoardGrid::indexOf(2, 4), false},
        {"bar in the top row", {}, &kBar5, BoardGrid::indexOf(7, 0), true},
        {"column at row 5 ends on the top edge", {}, &kColumn3, BoardGrid::indexOf(5, 7), true},
        {"column at row 6 sticks out", {}, &kColumn3, BoardGrid::indexOf(6, 0), false},
        {"no wrap into the next row", {}, &kCorner, BoardGrid::indexOf(0, 7), false},
        {"single in the last cell", {}, &kSingle, 63, true},
        {"index below the board", {}, &kSingle, -1, false},
        {"index past the board", {}, &kSingle, 64, false},
        {"overlap on the last cell of the bar", boardWith({BoardGrid::indexOf(2, 7)}), &kBar5,
         BoardGrid::indexOf(2, 3), false},
        {"a cell beside the bar does not block it", boardWith({BoardGrid::indexOf(3, 3)}), &kBar5,
         BoardGrid::indexOf(2, 3), true},
        {"the corner's gap may be occupied", boardWith({BoardGrid::indexOf(0, 1)}), &kCorner, 0, true},
        {"the corner's upper cell may not", boardWith({BoardGrid::indexOf(1, 1)}), &kCorner, 0, false},
        {"the one free cell of a full board", fullBoardExcept({27}), &kSingle, 27, true},
        {"a full board takes nothing else", fullBoardExcept({27}), &kSingle, 28, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.board.fits(c.index, *c.piece), c.fits) << c.what;
}

// With no cell to test, a plain loop over the cells would find no obstacle and accept the piece;
// the board must refuse it at every index instead.
TEST(BoardGridTest, PieceWithoutCellsFitsNowhere) {
    const Piece none;
    for (int i = 0; i < BoardGrid::CELLS; ++i) EXPECT_FALSE(BoardGrid{}.fits(i, none)) << i;
}

TEST(BoardGridTest, PlaceMarksEveryCellOfThePiece) {
    BoardGrid board;
    board.place(BoardGrid::indexOf(3, 2), kCorner);
    // The anchor (3, 2) is index 26, so the corner fills 26, 34 and 35. Comparing whole boards
    // also shows that no other cell changed.
    EXPECT_EQ(board,
              boardWith({BoardGrid::indexOf(3, 2), BoardGrid::indexOf(4, 2), BoardGrid::indexOf(4, 3)}));
    EXPECT_EQ(BoardGrid::cellIndex(BoardGrid::indexOf(3, 2), kCorner[2]), BoardGrid::indexOf(4, 3));
}

TEST(BoardGridTest, FullRowAndColumnAtOnce) {
    // Row 2 and column 5 complete, crossing at (2, 5); row 0 misses one cell.
    BoardGrid board;
    // Row 0 skips only column 6, and its cell in column 5 belongs to the full column as well,
    // which matters once lines are cleared.
    for (int k = 0; k < BoardGrid::SIDE; ++k) {
        board[BoardGrid::indexOf(2, k)] = 1;
        board[BoardGrid::indexOf(k, 5)] = 1;
        if (k != 6)
            board[BoardGrid::indexOf(0, k)] = 1;
    }
    // The full lines are collected before anything is removed. Clearing row 2 first would empty
    // (2, 5), and column 5 would no longer count as full.
    const BoardGrid::Lines lines = board.fullLines();
    EXPECT_EQ(lines.count(), 2);
    for (int k = 0; k < BoardGrid::SIDE; ++k) {
        EXPECT_EQ(lines.rows[k], k == 2) << "row " << k;
        EXPECT_EQ(lines.columns[k], k == 5) << "column " << k;
    }

    // Both are removed, the crossing cell once; the rest of row 0 stays.
    board.clearLines(lines);
    for (int i = 0; i < BoardGrid::CELLS; ++i) {
        // Row 0 keeps six cells: column 6 was never filled, and column 5 goes with the cleared
        // column.
        const bool keeps =
            BoardGrid::rowOf(i) == 0 && BoardGrid::columnOf(i) != 6 && BoardGrid::columnOf(i) != 5;
        EXPECT_EQ(board[i], keeps ? 1 : 0) << i;
    }
}

// Eight rows and eight columns make 16, so each cell of a full board is counted in two lines.
TEST(BoardGridTest, WholeBoardIsEveryLine) {
    const BoardGrid::Lines lines = fullBoardExcept({}).fullLines();
    EXPECT_EQ(lines.count(), 16);
    EXPECT_EQ(BoardGrid{}.fullLines().count(), 0);
}

// The question is asked about a cell that is still empty, without changing the board. A line
// counts when its other seven cells are occupied.
TEST(BoardGridTest, LinesOneMoreCellWouldComplete) {
    struct Case {
        const char* what;
        BoardGrid board;
        int index;
        bool row;
        bool column;
    };
    BoardGrid rowAndColumn;
    for (int k = 0; k < BoardGrid::SIDE; ++k) {
        rowAndColumn[BoardGrid::indexOf(4, k)] = 1;
        rowAndColumn[BoardGrid::indexOf(k, 1)] = 1;
    }
    // Both loops filled the crossing cell, so it is emptied afterwards to leave one gap shared by
    // row 4 and column 1.
    rowAndColumn[BoardGrid::indexOf(4, 1)] = 0;
    BoardGrid rowOnly;
    for (int k = 1; k < BoardGrid::SIDE; ++k) rowOnly[BoardGrid::indexOf(7, k)] = 1;
    const Case cases[] = {
        {"the gap where a row and a column cross", rowAndColumn, BoardGrid::indexOf(4, 1), true, true},
        {"the first cell of an otherwise full top row", rowOnly, BoardGrid::indexOf(7, 0), true, false},
        {"an empty board", {}, 0, false, false},
        {"outside the board", rowOnly, -1, false, false},
    };
    for (const Case& c : cases) {
        const BoardGrid::Lines lines = c.board.linesCompletedAt(c.index);
        // The count covers the whole board, so a line reported anywhere other than through the
        // asked cell fails here.
        EXPECT_EQ(lines.count(), int(c.row) + int(c.column)) << c.what;
        // An index outside the board yields no lines, and it has no row or column to look up, so
        // only the count is checked for it.
        if (BoardGrid::isIndex(c.index)) {
            EXPECT_EQ(lines.rows[BoardGrid::rowOf(c.index)], c.row) << c.what;
            EXPECT_EQ(lines.columns[BoardGrid::columnOf(c.index)], c.column) << c.what;
        }
    }
}

}  // namespace
