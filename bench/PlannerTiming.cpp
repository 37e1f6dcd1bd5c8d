#include "PlannerTiming.h"

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "BlockConfig.h"
#include "PlacementPlanner.h"

namespace {

// This thread's CPU time: a loaded machine's preemptions are not the planner's.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A board with about `percent` of its cells taken and no full line, from a fixed seed.
BoardGrid busyBoard(std::uint32_t seed, int percent) {
    BoardGrid board;
    for (int i = 0; i < BoardGrid::CELLS; ++i) {
        seed = seed * 1664525u + 1013904223u;
        board[i] = static_cast<int>((seed >> 8) % 100) < percent;
    }
    board.clearLines(board.fullLines());
    return board;
}

PlannerTiming timePlans(const std::string& what, const std::vector<BoardGrid>& boards, int calls) {
    PlacementPlanner::Tray tray;
    // A single cell and the two dominoes: the tray with the most places.
    tray[0] = PlacementPlanner::shapeOf(BLOCK_SHAPES[0]);
    tray[1] = PlacementPlanner::shapeOf(BLOCK_SHAPES[1]);
    tray[2] = PlacementPlanner::shapeOf(BLOCK_SHAPES[2]);
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(calls));
    int placed = 0;
    for (int n = 0; n < calls; ++n) {
        const BoardGrid& board = boards[static_cast<std::size_t>(n) % boards.size()];
        const double start = threadMs();
        const auto plan = PlacementPlanner::planTray(board, tray);
        ms.push_back(threadMs() - start);
        placed += plan ? plan->count : 0;
    }
    std::sort(ms.begin(), ms.end());
    // The plans are used, so the calls cannot be left out.
    return {what + (placed > 0 ? "" : " (no plan)"), ms[ms.size() / 2], ms.back(), calls};
}

}  // namespace

std::vector<PlannerTiming> measurePlanner(int calls) {
    std::vector<BoardGrid> busy;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) busy.push_back(busyBoard(seed, 45));
    return {timePlans("hint planner, empty board, 1+2+2 cells", {BoardGrid{}}, calls),
            timePlans("hint planner, busy board, 1+2+2 cells", busy, calls)};
}
