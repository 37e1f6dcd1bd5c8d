#pragma once
// Checks, after a frame, that the rules engine's tables agree with each other and with the
// nodes on the board layer, that the best score never went down, that a game's hints only go
// down, that the statistics only grow, that the cells draw in the palette chosen, and that the
// hint's shadow is a drop the engine would take. Soak runs and scenario tests run it after
// every frame.
#include <string>

#include "GameStats.h"

class InvariantChecker {
public:
    // "" when everything agrees, else a line saying what does not.
    std::string check();
    // "" when the saved game at `path` is what the engine holds and would load again whole:
    // valid JSON, every member of "game" with its type, 64 occupancy entries that agree with the
    // cells, cells and pieces in range and each place used once.
    std::string checkSavedGame(const std::string& path) const;

private:
    std::string checkHints();
    std::string checkStats();
    std::string checkPalette() const;
    std::string checkHintShadow() const;

    int bestSeen = 0;
    bool wasInTutorial = false;
    int hintsSeen = -1;  // -1: none seen yet
    int hintGameSeen = 0;
    bool statsSeen = false;
    GameStats::Figures figuresSeen;
};
