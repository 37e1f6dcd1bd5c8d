#include "PlacementPlanner.h"

namespace {

constexpr int kSide = PlacementPlanner::SIDE;

bool occupied(const PlacementPlanner::Board& board, int row, int column) {
    if (row < 0 || row >= kSide || column < 0 || column >= kSide)
        return true;
    return board[row * kSide + column] != 0;
}

// Full rows and columns of `board`, as (isRow, line) pairs.
std::vector<std::pair<bool, int>> fullLines(const PlacementPlanner::Board& board) {
    std::vector<std::pair<bool, int>> lines;
    for (int line = 0; line < kSide; ++line) {
        bool row = true, column = true;
        for (int k = 0; k < kSide; ++k) {
            row = row && board[line * kSide + k];
            column = column && board[k * kSide + line];
        }
        if (row)
            lines.emplace_back(true, line);
        if (column)
            lines.emplace_back(false, line);
    }
    return lines;
}

int clearLines(PlacementPlanner::Board& board) {
    const auto lines = fullLines(board);
    // Rows and columns are found before any is removed, as the engine does.
    for (const auto& [isRow, line] : lines) {
        for (int k = 0; k < kSide; ++k) board[isRow ? line * kSide + k : k * kSide + line] = 0;
    }
    return static_cast<int>(lines.size());
}

}  // namespace

bool PlacementPlanner::fitsAt(const Board& board, const Shape& shape, int index) {
    if (index < 0 || index >= CELLS)
        return false;
    const int row = index / SIDE, column = index % SIDE;
    for (const auto& [r, c] : shape) {
        if (row + r >= SIDE || column + c >= SIDE || board[(row + r) * SIDE + column + c])
            return false;
    }
    return true;
}

int PlacementPlanner::placeAndClear(Board& board, const Shape& shape, int index) {
    const int row = index / SIDE, column = index % SIDE;
    for (const auto& [r, c] : shape) board[(row + r) * SIDE + column + c] = 1;
    return clearLines(board);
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
        for (int i = 0; i < CELLS && !fits; ++i) fits = fitsAt(after, *tray[slot], i);
        stranded += !fits;
    }
    int filled = 0;
    for (int cell : after) filled += cell;
    return -100000L * stranded + 1000L * lines * lines - 60L * isolatedHoles(after) - 4L * raggedEdges(after) -
           filled;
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
            if (!fits(slot, index) || !fitsAt(board, *tray[slot], index))
                continue;
            Board after = board;
            const int lines = placeAndClear(after, *tray[slot], index);
            const long value = judge(after, lines, tray, slot);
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
            const int lines = static_cast<int>(fullLines(after).size());
            if (!best || lines > best->lines)
                best = CellMove{from, to, lines};
        }
    }
    return best;
}
