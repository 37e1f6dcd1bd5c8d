#pragma once
// Checks, after a frame, that the rules engine's tables agree with each other and with the
// nodes on the board layer, and that the best score never went down. Soak runs and scenario
// tests run it after every frame.
#include <string>

class InvariantChecker {
public:
    // "" when everything agrees, else a line saying what does not.
    std::string check();

private:
    int bestSeen = 0;
    bool wasInTutorial = false;
};
