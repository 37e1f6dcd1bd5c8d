#pragma once
// PlacementPlanner: chooses where pieces go, on a plain copy of the board, by the board's rules
// alone. It knows nothing of nodes or touches: callers hand it the occupancy and the tray's
// shapes. The autoplayer asks it for one drop at a time (with the engine's own fit test); the
// play screen's hint asks it for a plan of the whole tray. Deterministic: equal inputs give
// equal answers on every build.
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
    static constexpr int TRAY_SLOTS = 3;
    using Board = BoardGrid;

    // A piece's cells as (row, column) offsets from its lower-left mask corner.
    using Shape = std::vector<std::pair<int, int>>;
    using Tray = std::array<std::optional<Shape>, TRAY_SLOTS>;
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
    // The drops of a whole tray in the order they are made. A plan that leaves pieces over
    // (they fit nowhere once the others are down) holds fewer steps than the tray has pieces.
    struct TrayPlan {
        std::array<Placement, TRAY_SLOTS> steps{};
        int count = 0;
        long value = 0;
        const Placement& first() const { return steps[0]; }
    };

    // The best drop over every tray piece and every index the fit test accepts: the most lines
    // first, then a board on which the other tray pieces still fit, few isolated holes and few
    // ragged edges. None when nothing fits.
    static std::optional<Placement> bestPlacement(const Board& board, const Tray& tray, const FitTest& fits);

    // The best plan for every piece still in the tray, over all their orders: as many pieces
    // placed as can be, the most (and the biggest) clears, then a board that keeps room for the
    // hardest shapes (a 3 x 3 square, a five-long bar either way), with few holes and ragged
    // edges. The search is bounded (the most promising boards after two drops go on to the
    // third), so one call stays within a frame on an open board. None when no piece fits.
    static std::optional<TrayPlan> planTray(const Board& board, const Tray& tray);

    // The single-cell move (occupied `from` to empty `to`) that completes the most lines; none
    // when the board has no occupied or no empty cell.
    static std::optional<CellMove> bestCellMove(const Board& board);

    // The cells of a 5 x 5 mask (row-major, row 0 lowest: a catalogue entry or a piece's mask).
    static Shape shapeOf(const int* mask);

    // Places `shape` at `index` (it must fit) and removes the full rows and columns; returns
    // how many lines were removed.
    static int placeAndClear(Board& board, const Shape& shape, int index);
    // Empty cells whose four neighbours are all occupied or off the board.
    static int isolatedHoles(const Board& board);
    // Edges between an empty and an occupied cell (the board's rim counts as occupied).
    static int raggedEdges(const Board& board);
    // Whether the board has an empty 3 x 3 square, an empty row of five and an empty column of five.
    struct Room {
        bool square = false;
        bool row = false;
        bool column = false;
    };
    static Room roomFor(const Board& board);

private:
    static long judge(const Board& after, int lines, const Tray& tray, int placedSlot);
};
