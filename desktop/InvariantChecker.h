#pragma once
// Checks, after a frame, that the rules engine's tables agree with each other and with the
// nodes on the board layer, and that the best score never went down. Soak runs and scenario
// tests run it after every frame.
#include <string>

class InvariantChecker {
public:
    // "" when everything agrees, else a line saying what does not.
    std::string check();
    // "" when the saved game at `path` is what the engine holds and would load again whole:
    // valid JSON, every member of "game" with its type, 64 occupancy entries that agree with the
    // cells, cells and pieces in range and each place used once.
    std::string checkSavedGame(const std::string& path) const;

private:
    int bestSeen = 0;
    bool wasInTutorial = false;
};
