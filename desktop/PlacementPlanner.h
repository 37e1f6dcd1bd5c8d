#pragma once
// PlacementPlanner: chooses where the autoplayer puts a piece, on a plain copy of the board.
// It knows nothing of nodes or touches: the caller hands it the occupancy, the tray's shapes and
// a fit test (the engine's own), and turns the answer into a finger path. Deterministic: equal
// inputs give equal answers.
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "BoardGrid.h"

class PlacementPlanner {
public:
    static constexpr int SIDE = BoardGrid::SIDE;
    static constexpr int CELLS = BoardGrid::CELLS;
    using Board = BoardGrid;

    // A piece's cells as (row, column) offsets from its lower-left mask corner.
    using Shape = std::vector<std::pair<int, int>>;
    using Tray = std::array<std::optional<Shape>, 3>;
    // Whether the engine lets the piece of `slot` land with its lower-left corner at `index`.
    using FitTest = std::function<bool(int slot, int index)>;

    struct Placement {
        int slot = -1;
        int index = -1;
        int lines = 0;  // rows and columns the drop completes
        long value = 0;
    };
    struct CellMove {
        int from = -1;
        int to = -1;
        int lines = 0;
    };

    // The best drop over every tray piece and every index the fit test accepts: the most lines
    // first, then a board on which the other tray pieces still fit, few isolated holes and few
    // ragged edges. None when nothing fits.
    static std::optional<Placement> bestPlacement(const Board& board, const Tray& tray, const FitTest& fits);

    // The single-cell move (occupied `from` to empty `to`) that completes the most lines; none
    // when the board has no occupied or no empty cell.
    static std::optional<CellMove> bestCellMove(const Board& board);

    // Places `shape` at `index` (it must fit) and removes the full rows and columns; returns
    // how many lines were removed.
    static int placeAndClear(Board& board, const Shape& shape, int index);
    // Empty cells whose four neighbours are all occupied or off the board.
    static int isolatedHoles(const Board& board);
    // Edges between an empty and an occupied cell (the board's rim counts as occupied).
    static int raggedEdges(const Board& board);

private:
    static long judge(const Board& after, int lines, const Tray& tray, int placedSlot);
};
