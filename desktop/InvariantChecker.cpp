#include "InvariantChecker.h"

#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"

std::string InvariantChecker::check() {
    GameEngine* e = GameEngine::getInstance();
    // Between the end of a game and the restart the engine is detached and still points at the
    // finished board's nodes, which left with their scene: only its tables can be read then.
    bool nodesAlive = e->layer != nullptr;
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        int occupied = e->boardIndexes[i];
        BlockUnit* cell = e->boardUnits[i];
        std::string at = " at index " + std::to_string(i);
        if (occupied != 0 && occupied != 1)
            return "boardIndexes holds " + std::to_string(occupied) + at;
        if ((occupied == 1) != (cell != nullptr)) {
            return occupied ? "an occupied entry has no cell" + at : "a cell lies on an empty entry" + at;
        }
        if (occupied && e->previewIndexes[i] != 1)
            return "previewIndexes misses an occupied entry" + at;
        if (!nodesAlive)
            continue;
        if (cell && cell->getBoardIndex() != i) {
            return "the cell" + at + " thinks it is at index " + std::to_string(cell->getBoardIndex());
        }
        if (cell && cell->getParent() != e->layer)
            return "the cell" + at + " is not on the board layer";
    }
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        Block* piece = e->trayBlocks[slot];
        if (piece && nodesAlive && piece->getParent() != e->layer) {
            return "the tray piece of slot " + std::to_string(slot) + " is not on the board layer";
        }
    }
    // The lessons bring their own scores and end by zeroing every score, the best included:
    // the player's best starts when the first real game does.
    const bool inTutorial = e->state >= GameEngine::Guide1 && e->state <= GameEngine::Guide3_2Elimination;
    const bool leftTutorial = wasInTutorial;
    wasInTutorial = inTutorial;
    if (inTutorial || leftTutorial) {
        bestSeen = e->_scoreBest;
        return "";
    }
    if (e->_scoreBest < bestSeen) {
        return "the best score went down from " + std::to_string(bestSeen) + " to " +
               std::to_string(e->_scoreBest);
    }
    bestSeen = e->_scoreBest;
    return "";
}
