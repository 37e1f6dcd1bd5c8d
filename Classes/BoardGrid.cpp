/*
 * Finds full rows and columns and empties them. The two finders only read the cells and return
 * flags, which clearLines can then apply, so a cell where a full row crosses a full column counts
 * for both before it is emptied.
 */
#include "BoardGrid.h"

int BoardGrid::Lines::count() const {
    int n = 0;
    for (int k = 0; k < SIDE; ++k) n += rows[k] + columns[k];
    return n;
}

BoardGrid::Lines BoardGrid::fullLines() const {
    Lines lines;
    for (int k = 0; k < SIDE; ++k) {
        bool row = true, column = true;
        for (int m = 0; m < SIDE; ++m) {
            row = row && occupied(k, m);
            column = column && occupied(m, k);
        }
        lines.rows[k] = row;
        lines.columns[k] = column;
    }
    return lines;
}

BoardGrid::Lines BoardGrid::linesCompletedAt(int index) const {
    Lines lines;
    if (!isIndex(index))
        return lines;
    const int row = rowOf(index), column = columnOf(index);
    bool rowFull = true, columnFull = true;
    for (int k = 0; k < SIDE; ++k) {
        // The cell at index is taken as filled: with columns 0 to 6 of its row occupied and index
        // in column 7, the row is reported as full.
        rowFull = rowFull && (k == column || occupied(row, k));
        columnFull = columnFull && (k == row || occupied(k, column));
    }
    lines.rows[row] = rowFull;
    lines.columns[column] = columnFull;
    return lines;
}

void BoardGrid::clearLines(const Lines& lines) {
    for (int k = 0; k < SIDE; ++k) {
        for (int m = 0; m < SIDE; ++m) {
            if (lines.rows[k])
                cells[indexOf(k, m)] = 0;
            if (lines.columns[k])
                cells[indexOf(m, k)] = 0;
        }
    }
}
