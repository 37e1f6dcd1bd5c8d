#pragma once
// PlannerTiming: how long the tray planner takes per call on the hardest trays the hint can meet,
// the three smallest pieces (the most places each) on an open board and on busy boards.
#include <string>
#include <vector>

struct PlannerTiming {
    std::string what;
    double medianMs = 0;
    double maxMs = 0;
    int calls = 0;
};

// One entry per board kind; each times `calls` plans (several boards per kind).
std::vector<PlannerTiming> measurePlanner(int calls);
