#pragma once
// Helpers of the board-layer tests: where a finger must be to aim a piece or a lifted cell at a
// board index, and the check that the engine's tables and tray agree with what the layer shows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"

namespace boardtest {

// The finger point (layer space) that aims a dragged piece's lower-left cell at `index`.
inline vt::Vec2 fingerForPiece(const Block* piece, int index) {
    const GameEngine* e = GameEngine::getInstance();
    const float cx = 21 + (BoardGrid::columnOf(index) + 0.5f) * CELL_PITCH;
    const float cy = GameEngine::boardBaseY() + (BoardGrid::rowOf(index) + 0.5f) * CELL_PITCH;
    return {cx + piece->touchRect.size.width / 2 - 37.5f + e->offsetX, cy - 37.5f - PlayCoreLayer::LIFT};
}

// The finger point that holds a lifted cell over board cell `index`.
inline vt::Vec2 fingerForCell(int index) {
    const vt::Vec2 centre =
        GameEngine::getInstance()->cellCentre(BoardGrid::rowOf(index), BoardGrid::columnOf(index));
    return {centre.x, centre.y - PlayCoreLayer::LIFT};
}

inline bool near(vt::Vec2 a, vt::Vec2 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// A multi-line clear jitters the board cells (the engine's shake action, tag 0x5a4b) by up to
// its strength of 15 units.
inline bool shaking(const vt::Node* cell) {
    return cell->getActionByTag(0x5a4b) != nullptr;
}

// The engine and the layer describe the same board and tray:
// - occupancy and the cell table agree (a lifted cell's place is empty in both; the preview
//   table is the clear preview's scratch copy and is left out);
// - every cell of the table is on the layer at its cell centre, shown unless it has cleared;
// - every shown cell on the layer is in the table, the lifted cell or the shadow cell;
// - every tray piece and its hint are on the layer; a resting tray piece sits at home at 0.42;
//   a hint is shown only as the hint of the piece being dragged;
// - every piece on the layer belongs to the tray.
inline ::testing::AssertionResult boardAgrees(PlayCoreLayer* layer) {
    GameEngine* e = GameEngine::getInstance();
    std::ostringstream fault;
    std::set<const vt::Node*> known;
    for (int i = 0; i < 64 && fault.str().empty(); ++i) {
        const BlockUnit* cell = e->boardUnits[i];
        if ((cell != nullptr) != (e->boardIndexes[i] == 1))
            fault << "index " << i << ": cell and occupancy differ";
        if (!cell || !fault.str().empty())
            continue;
        known.insert(cell);
        if (cell->getParent() != layer)
            fault << "index " << i << ": cell not on the layer";
        else if (BoardGrid::indexOf(cell->row, cell->col) != i)
            fault << "index " << i << ": cell says " << cell->row << "," << cell->col;
        else if (!near(cell->getPosition(), e->cellCentre(cell->row, cell->col),
                       shaking(cell) ? 16.0f : 0.01f))
            fault << "index " << i << ": cell at " << cell->getPosition().x << "," << cell->getPosition().y;
        else if (!cell->isVisible() && !cell->eliminationDone)
            fault << "index " << i << ": cell hidden";
    }
    if (layer->dragUnit)
        known.insert(layer->dragUnit);
    if (e->shadowUnit)
        known.insert(e->shadowUnit);
    for (int n = 0; n < 3 && fault.str().empty(); ++n) {
        const Block* piece = e->trayBlocks[n];
        const Block* hint = e->hintBlocks[n];
        if (piece)
            known.insert(piece);
        if (hint)
            known.insert(hint);
        if (!piece) {
            if (hint)
                fault << "slot " << n << ": hint without piece";
            continue;
        }
        const bool landing = layer->isPieceLanding() && layer->dragBlock == piece;
        if (piece->getParent() != layer)
            fault << "slot " << n << ": piece not on the layer";
        else if (!hint)
            fault << "slot " << n << ": piece without hint";
        else if (hint->getParent() != layer) {
            if (!landing)
                fault << "slot " << n << ": hint not on the layer";
        } else if (hint->isVisible() && !(layer->hintBlock == hint && layer->isDraggingPiece()))
            fault << "slot " << n << ": hint shown without a drag";
        else if (layer->dragBlock != piece && piece->getNumberOfRunningActions() == 0 &&
                 (!near(piece->getPosition(), piece->homePosition) ||
                  std::fabs(piece->getScale() - 0.42f) > 1e-4f))
            fault << "slot " << n << ": resting piece away from home";
    }
    for (const vt::Node* child : layer->getChildren()) {
        if (!fault.str().empty())
            break;
        if (known.count(child))
            continue;
        if (dynamic_cast<const Block*>(child))
            fault << "a piece on the layer that the tray does not hold";
        else if (dynamic_cast<const BlockUnit*>(child) && child->isVisible())
            fault << "a shown cell at " << child->getPositionX() << "," << child->getPositionY()
                  << " that the board does not hold";
    }
    if (!fault.str().empty())
        return ::testing::AssertionFailure() << fault.str();
    return ::testing::AssertionSuccess();
}

}  // namespace boardtest
