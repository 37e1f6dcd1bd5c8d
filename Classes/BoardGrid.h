#pragma once
// BoardGrid: the 8 x 8 board's occupancy and its rules, as a plain value. A board index is
// row * 8 + column, row 0 the lowest row, column 0 the leftmost; an entry is 1 when the cell is
// occupied and 0 when it is empty. The engine keeps its tables in it and the placement planner
// simulates on copies, so "does a piece fit here?" and "which lines are full?" are answered in
// one place. No nodes, no allocation.
#include <array>
#include <utility>

class BoardGrid {
public:
    static constexpr int SIDE = 8;
    static constexpr int CELLS = SIDE * SIDE;

    // Rows and columns, each flagged when full.
    struct Lines {
        std::array<bool, SIDE> rows{};
        std::array<bool, SIDE> columns{};
        int count() const;
    };

    static constexpr bool isIndex(int index) { return index >= 0 && index < CELLS; }
    static constexpr bool isCell(int row, int column) {
        return row >= 0 && row < SIDE && column >= 0 && column < SIDE;
    }
    static constexpr int indexOf(int row, int column) { return row * SIDE + column; }
    static constexpr int rowOf(int index) { return index / SIDE; }
    static constexpr int columnOf(int index) { return index % SIDE; }

    int& operator[](int index) { return cells[index]; }
    int operator[](int index) const { return cells[index]; }
    int* begin() { return cells.data(); }
    int* end() { return cells.data() + CELLS; }
    const int* begin() const { return cells.data(); }
    const int* end() const { return cells.data() + CELLS; }
    bool operator==(const BoardGrid&) const = default;

    bool occupied(int row, int column) const { return cells[indexOf(row, column)] != 0; }

    // Whether a piece anchored by its lower-left mask corner at `index` has every cell on the
    // board and empty. `piece` is a range of cells given as (row, column) pairs or as pointers to
    // objects with `row` and `col`; a piece without cells fits nowhere.
    template <class Piece>
    bool fits(int index, const Piece& piece) const {
        if (!isIndex(index))
            return false;
        bool any = false;
        for (const auto& cell : piece) {
            const auto [r, c] = offsetOf(cell);
            const int row = rowOf(index) + r, column = columnOf(index) + c;
            if (!isCell(row, column) || occupied(row, column))
                return false;
            any = true;
        }
        return any;
    }
    // Marks the cells of a piece that fits at `index` as occupied.
    template <class Piece>
    void place(int index, const Piece& piece) {
        for (const auto& cell : piece) {
            const auto [r, c] = offsetOf(cell);
            cells[indexOf(rowOf(index) + r, columnOf(index) + c)] = 1;
        }
    }
    // Board index of a piece's cell when the piece lies at `index`.
    template <class Cell>
    static int cellIndex(int index, const Cell& cell) {
        const auto [r, c] = offsetOf(cell);
        return indexOf(rowOf(index) + r, columnOf(index) + c);
    }

    // Every full row and column, all found before any is removed.
    Lines fullLines() const;
    // The row and column that one more cell at the empty `index` would complete.
    Lines linesCompletedAt(int index) const;
    // Empties every cell of the given lines.
    void clearLines(const Lines& lines);

private:
    static std::pair<int, int> offsetOf(const std::pair<int, int>& cell) { return cell; }
    template <class Cell>
    static std::pair<int, int> offsetOf(const Cell* cell) {
        return {cell->row, cell->col};
    }

    std::array<int, CELLS> cells{};
};
