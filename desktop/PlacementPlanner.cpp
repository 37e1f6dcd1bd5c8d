/*
 * Scores every legal drop of each tray piece by simulating it, and searches single-cell moves for
 * the one that completes the most lines. bestPlacement tries a drop on a copy of the board, clears
 * its lines with placeAndClear and hands the result to judge, which turns stranded pieces, lines,
 * holes, edges and filled cells into one number. Nothing is kept between calls, and the two
 * searches leave the caller's board as it was.
 */
#include "PlacementPlanner.h"

namespace {

// The board's rim counts as occupied.
bool occupied(const PlacementPlanner::Board& board, int row, int column) {
    // isCell must come first: the neighbour loops pass rows and columns of -1 and SIDE, which must
    // not reach the board's own lookup.
    return !BoardGrid::isCell(row, column) || board.occupied(row, column);
}

}  // namespace

// The full lines are gathered before any is cleared, so clearing one cannot hide another that
// crosses it.
int PlacementPlanner::placeAndClear(Board& board, const Shape& shape, int index) {
    board.place(index, shape);
    const BoardGrid::Lines lines = board.fullLines();
    board.clearLines(lines);
    return lines.count();
}

int PlacementPlanner::isolatedHoles(const Board& board) {
    int holes = 0;
    for (int row = 0; row < SIDE; ++row) {
        for (int column = 0; column < SIDE; ++column) {
            if (occupied(board, row, column))
                continue;
            if (occupied(board, row + 1, column) && occupied(board, row - 1, column) &&
                occupied(board, row, column + 1) && occupied(board, row, column - 1)) {
                ++holes;
            }
        }
    }
    return holes;
}

int PlacementPlanner::raggedEdges(const Board& board) {
    int edges = 0;
    for (int row = 0; row < SIDE; ++row) {
        for (int column = 0; column < SIDE; ++column) {
            if (occupied(board, row, column))
                continue;
            // Each bool adds 0 or 1, so an isolated hole adds 4 here and judge charges it under
            // both terms. On an empty board a corner cell adds 2, for the rim alone.
            edges += occupied(board, row + 1, column) + occupied(board, row - 1, column) +
                     occupied(board, row, column + 1) + occupied(board, row, column - 1);
        }
    }
    return edges;
}

long PlacementPlanner::judge(const Board& after, int lines, const Tray& tray, int placedSlot) {
    // A drop after which another tray piece fits nowhere may end the game: worst of all.
    int stranded = 0;
    for (int slot = 0; slot < static_cast<int>(tray.size()); ++slot) {
        if (slot == placedSlot || !tray[slot])
            continue;
        bool fits = false;
        for (int i = 0; i < CELLS && !fits; ++i) fits = after.fits(i, *tray[slot]);
        stranded += !fits;
    }
    int filled = 0;
    for (int cell : after) filled += cell;
    // Squaring favours clearing lines together: two at once earn 4000, two single clears 2000.
    // With no piece stranded, one line, one hole, 10 edges and 20 filled cells give 1000 - 60 - 40
    // - 20 = 880. One stranded piece cancels the gain of ten lines at once.
    return -100000L * stranded + 1000L * lines * lines - 60L * isolatedHoles(after) -
           4L * raggedEdges(after) - filled;
}

std::optional<PlacementPlanner::Placement> PlacementPlanner::bestPlacement(const Board& board,
                                                                           const Tray& tray,
                                                                           const FitTest& fits) {
    std::optional<Placement> best;
    for (int slot = 0; slot < static_cast<int>(tray.size()); ++slot) {
        if (!tray[slot])
            continue;
        for (int index = 0; index < CELLS; ++index) {
            // The engine decides what fits; the local test keeps the simulation honest.
            if (!fits(slot, index) || !board.fits(index, *tray[slot]))
                continue;
            Board after = board;
            const int lines = placeAndClear(after, *tray[slot], index);
            const long value = judge(after, lines, tray, slot);
            // Strictly greater, so a tie keeps the lowest slot, then the lowest index.
            if (!best || value > best->value)
                best = Placement{slot, index, lines, value};
        }
    }
    return best;
}

std::optional<PlacementPlanner::CellMove> PlacementPlanner::bestCellMove(const Board& board) {
    std::optional<CellMove> best;
    for (int from = 0; from < CELLS; ++from) {
        if (!board[from])
            continue;
        for (int to = 0; to < CELLS; ++to) {
            if (board[to])
                continue;
            Board after = board;
            after[from] = 0;
            after[to] = 1;
            const int lines = after.fullLines().count();
            if (!best || lines > best->lines)
                best = CellMove{from, to, lines};
        }
    }
    return best;
}
