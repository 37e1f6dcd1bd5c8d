#include "PlacementPlanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "BlockConfig.h"

namespace {

// The board as 64 bits, bit i for board index i: the tray search runs on these.
using Bits = std::uint64_t;
constexpr Bits kRow0 = 0xFF;
constexpr Bits kRow7 = kRow0 << 56;
constexpr Bits kColumn0 = 0x0101010101010101ULL;
constexpr Bits kColumn7 = kColumn0 << 7;
constexpr Bits kColumnsUpTo3 = 0x0F * kColumn0;
constexpr Bits kColumnsUpTo5 = 0x3F * kColumn0;

Bits bitsOf(const BoardGrid& board) {
    Bits bits = 0;
    for (int i = 0; i < BoardGrid::CELLS; ++i) {
        if (board[i])
            bits |= Bits{1} << i;
    }
    return bits;
}

// Per cell, whether the neighbour in each direction is occupied or off the board.
struct Neighbours {
    Bits up, down, left, right;
};

Neighbours neighboursOf(Bits board) {
    return {(board >> 8) | kRow7, (board << 8) | kRow0, ((board << 1) & ~kColumn0) | kColumn0,
            ((board >> 1) & ~kColumn7) | kColumn7};
}

// Empty cells walled in on all four sides, and edges between an empty cell and an occupied one.
struct Surface {
    int holes = 0;
    int edges = 0;
};

Surface surfaceOf(Bits board) {
    const Neighbours n = neighboursOf(board);
    const Bits empty = ~board;
    return {std::popcount(empty & n.up & n.down & n.left & n.right),
            std::popcount(empty & n.up) + std::popcount(empty & n.down) + std::popcount(empty & n.left) +
                std::popcount(empty & n.right)};
}

PlacementPlanner::Room roomOf(Bits board) {
    const Bits e = ~board;
    // A bit stays set where the run of empty cells starting there is long enough.
    const Bits three = e & (e >> 1) & (e >> 2) & kColumnsUpTo5;
    const Bits row = e & (e >> 1) & (e >> 2) & (e >> 3) & (e >> 4) & kColumnsUpTo3;
    const Bits column = e & (e >> 8) & (e >> 16) & (e >> 24) & (e >> 32);
    return {(three & (three >> 8) & (three >> 16)) != 0, row != 0, column != 0};
}

// Removes the full rows and columns; returns how many there were.
int clearFull(Bits& board) {
    // Bit 8r of `gaps` is set when row r has an empty cell: each bit gathers the seven above it.
    Bits gaps = ~board;
    gaps |= gaps >> 1;
    gaps |= gaps >> 2;
    gaps |= gaps >> 4;
    const Bits rows = ~gaps & kColumn0;
    Bits columns = board & (board >> 32);
    columns &= columns >> 16;
    columns &= columns >> 8;
    columns &= kRow0;
    board &= ~(rows * kRow0 | columns * kColumn0);
    return std::popcount(rows) + std::popcount(columns);
}

// What a board is worth to the pieces still to come.
long boardValue(Bits board) {
    const PlacementPlanner::Room room = roomOf(board);
    const Surface surface = surfaceOf(board);
    return -3000L * !room.square - 1500L * !room.row - 1500L * !room.column - 60L * surface.holes -
           4L * surface.edges - std::popcount(board);
}

// Clears early and big: two lines at once are worth more than one and one.
long clearValue(int lines) {
    return 1000L * lines * lines;
}

// Every place a shape can lie on the board, as its cells' bits.
struct Places {
    std::array<std::pair<int, Bits>, BoardGrid::CELLS> at{};
    int count = 0;
};

Places placesOf(const PlacementPlanner::Shape& shape) {
    Places places;
    const BoardGrid empty;
    for (int index = 0; index < BoardGrid::CELLS; ++index) {
        if (!empty.fits(index, shape))
            continue;
        Bits cells = 0;
        for (const auto& cell : shape) cells |= Bits{1} << BoardGrid::cellIndex(index, cell);
        places.at[places.count++] = {index, cells};
    }
    return places;
}

// A partial plan: the board after its drops, what its clears earned, the drops so far (kept
// small: a search makes thousands).
struct Line {
    struct Drop {
        std::int8_t slot, index, lines;
    };
    Bits board = 0;
    long earned = 0;
    long rank = 0;  // earned + the board's value, for choosing which lines go on
    int order = 0;  // when it was made, so equal ranks keep one order on every build
    std::array<Drop, PlacementPlanner::TRAY_SLOTS> drops{};
    int count = 0;

    Line then(int slot, int index, Bits cells) const {
        Line next = *this;
        next.board |= cells;
        const int cleared = clearFull(next.board);
        next.earned += clearValue(cleared);
        next.rank = next.earned + boardValue(next.board);
        next.drops[next.count++] = {static_cast<std::int8_t>(slot), static_cast<std::int8_t>(index),
                                    static_cast<std::int8_t>(cleared)};
        return next;
    }
    PlacementPlanner::TrayPlan plan(long value) const {
        PlacementPlanner::TrayPlan made;
        for (int n = 0; n < count; ++n) made.steps[n] = {drops[n].slot, drops[n].index, drops[n].lines, 0};
        made.count = count;
        made.value = value;
        return made;
    }
};

// The most promising partial plans that go on to the next drop.
constexpr std::size_t kBeam = 64;
// A piece that cannot be placed may end the game: worse than any board.
constexpr long kLeftOver = -100000;

}  // namespace

PlacementPlanner::Shape PlacementPlanner::shapeOf(const int* mask) {
    Shape cells;
    for (int j = 0; j < BlockConfig::MASK_ENTRIES; ++j) {
        if (mask[j])
            cells.emplace_back(j / BlockConfig::MASK_SIDE, j % BlockConfig::MASK_SIDE);
    }
    return cells;
}

int PlacementPlanner::placeAndClear(Board& board, const Shape& shape, int index) {
    board.place(index, shape);
    const BoardGrid::Lines lines = board.fullLines();
    board.clearLines(lines);
    return lines.count();
}

int PlacementPlanner::isolatedHoles(const Board& board) {
    return surfaceOf(bitsOf(board)).holes;
}

int PlacementPlanner::raggedEdges(const Board& board) {
    return surfaceOf(bitsOf(board)).edges;
}

PlacementPlanner::Room PlacementPlanner::roomFor(const Board& board) {
    return roomOf(bitsOf(board));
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
            if (!best || value > best->value)
                best = Placement{slot, index, lines, value};
        }
    }
    return best;
}

std::optional<PlacementPlanner::TrayPlan> PlacementPlanner::planTray(const Board& board, const Tray& tray) {
    std::array<int, TRAY_SLOTS> slots{};
    std::array<Places, TRAY_SLOTS> places{};
    int pieces = 0;
    for (int slot = 0; slot < TRAY_SLOTS; ++slot) {
        if (!tray[slot] || tray[slot]->empty())
            continue;
        places[slot] = placesOf(*tray[slot]);
        slots[pieces++] = slot;
    }
    if (pieces == 0)
        return std::nullopt;

    // A plan is judged by its clears and the board it leaves, with every piece it could not
    // place held against it; the first plan found keeps a tie.
    std::optional<Line> best;
    long bestValue = 0;
    auto consider = [&](const Line& line, int leftOver) {
        const long value = line.rank + kLeftOver * leftOver;
        if (line.count > 0 && (!best || value > bestValue)) {
            best = line;
            bestValue = value;
        }
    };
    auto better = [](const Line& a, const Line& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.order < b.order;
    };

    std::vector<Line> lines, next;
    std::array<std::array<int, TRAY_SLOTS>, 6> searched{};
    int searchedCount = 0;
    do {
        // Two equal shapes in swapped slots make the same plans: each order of shapes once.
        bool repeat = false;
        for (int k = 0; k < searchedCount && !repeat; ++k) {
            bool same = true;
            for (int n = 0; n < pieces; ++n) same = same && *tray[searched[k][n]] == *tray[slots[n]];
            repeat = same;
        }
        if (repeat)
            continue;
        searched[searchedCount++] = slots;

        lines.assign(1, Line{bitsOf(board)});
        for (int step = 0; step < pieces; ++step) {
            const int slot = slots[step];
            const bool last = step + 1 == pieces;
            next.clear();
            for (const Line& line : lines) {
                bool placed = false;
                for (int p = 0; p < places[slot].count; ++p) {
                    const auto [index, cells] = places[slot].at[p];
                    if (line.board & cells)
                        continue;
                    placed = true;
                    Line child = line.then(slot, index, cells);
                    if (last) {
                        consider(child, 0);
                    } else {
                        child.order = static_cast<int>(next.size());
                        next.push_back(child);
                    }
                }
                if (!placed)
                    consider(line, pieces - step);
            }
            // Only the most promising boards go on to the next drop.
            if (next.size() > kBeam) {
                std::partial_sort(next.begin(), next.begin() + kBeam, next.end(), better);
                next.resize(kBeam);
            }
            lines.swap(next);
        }
    } while (std::next_permutation(slots.begin(), slots.begin() + pieces));
    if (!best)
        return std::nullopt;
    return best->plan(bestValue);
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
