// Board and placement: hit tests, fit tests, dropping pieces and single cells, the tray check.
#include "GameEngine.h"

#include <algorithm>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "base/Log.h"
#include "scene/Sprite.h"

namespace {
// The clearing state that follows a lesson's state; None outside the lessons.
GameEngine::State lessonClearState(int state) {
    switch (state) {
        case GameEngine::Guide1:
            return GameEngine::Guide1Elimination;
        case GameEngine::Guide2:
            return GameEngine::Guide2Elimination;
        case GameEngine::Guide3:
            return GameEngine::Guide3Elimination;
        case GameEngine::Guide3_2:
            return GameEngine::Guide3_2Elimination;
        default:
            return GameEngine::None;
    }
}
}  // namespace

int GameEngine::getBoardIndex(vt::Vec2 point) {
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (boardRects[i].containsPoint(point))
            return i;
    }
    return -1;
}

bool GameEngine::canDropBlock(int index, Block* piece) {
    // A piece whose build was refused has no cells and fits nowhere.
    return piece && boardIndexes.fits(index, piece->getCells());
}

int GameEngine::canDropBlockOnlyOnePlace(Block* piece) {
    if (!piece)
        return -1;
    int count = 0;
    int last = -1;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (!boardIndexes.fits(i, piece->getCells()))
            continue;
        last = i;
        if (++count >= 2)
            return -1;
    }
    return count == 1 ? last : -1;
}

BlockUnit* GameEngine::makeBoardCell(int row, int column, int colour) {
    BlockUnit* cell = nullptr;
    // Only a spare nothing else holds: a lifted or still-autoreleased cell is not free yet.
    for (std::size_t i = spareCells.size(); i-- > 0;) {
        BlockUnit* spare = spareCells[i].get();
        if (spare->getReferenceCount() != 1 || spare->getParent())
            continue;
        // Autoreleased like a new cell, so callers own it the same way.
        spare->retain();
        spare->autorelease();
        spareCells[i] = std::move(spareCells.back());
        spareCells.pop_back();
        cell = spare;
        break;
    }
    if (cell) {
        cell->reuse(colour);
    } else {
        cell = BlockUnit::create();
        cell->initUnit(colour);
    }
    cell->row = row;
    cell->col = column;
    cell->setAnchorPoint({0.5f, 0.5f});
    cell->setPosition(cellCentre(row, column));
    return cell;
}

void GameEngine::retireCell(BlockUnit* cell) {
    if (!cell)
        return;
    vt::RefPtr<BlockUnit> keep(cell);
    dropDetached(cell);
    if (spareCells.size() >= static_cast<std::size_t>(BOARD_CELLS) ||
        std::find_if(spareCells.begin(), spareCells.end(),
                     [cell](const vt::RefPtr<BlockUnit>& p) { return p.get() == cell; }) != spareCells.end())
        return;
    // Once for the whole board, so keeping a spare never grows the table.
    spareCells.reserve(BOARD_CELLS);
    spareCells.push_back(std::move(keep));
}

void GameEngine::placeBoardCell(int index, BlockUnit* cell) {
    // A stale node under the same index (a saved game whose tables disagree) must not linger.
    if (boardUnits[index] && boardUnits[index] != cell)
        dropDetached(boardUnits[index]);
    boardUnits[index] = cell;
    if (layer) {
        layer->addChild(cell, 10);
    } else {
        keepUntilAttached(cell);
    }
}

bool GameEngine::dropBlock(int index, Block* piece) {
    hideOnlyHintBlock();
    // Refused when it does not fit: a misplaced piece would write outside the board.
    if (!canDropBlock(index, piece))
        return false;
    if (state >= Play)
        stats.notePlacement();

    for (const BlockUnit* pieceCell : piece->getCells()) {
        const int i = BoardGrid::cellIndex(index, pieceCell);
        BlockUnit* cell = makeBoardCell(BoardGrid::rowOf(i), BoardGrid::columnOf(i), pieceCell->colour);
        boardIndexes[i] = 1;
        previewIndexes[i] = 1;
        placeBoardCell(i, cell);
        if (bufferOn) {
            cell->setScale(0.95f);
            cell->runAction(getActionFloat());
        }
    }
    addScore(piece->getScore());

    for (int n = 0; n < TRAY_SLOTS; ++n) {
        if (trayBlocks[n] == piece) {
            trayBlocks[n] = nullptr;
            hintBlocks[n] = nullptr;
        }
    }

    if (state == Elimination) {
        // A wave is clearing other lines: this piece's lines are looked for once it is over
        // (Play's enter), and the board is saved when it has settled.
        heldPiece = piece;
        heldIndex = index;
        return true;
    }
    if (checkElimination(index, piece)) {
        const State lessonClear = lessonClearState(state);
        changeToState(lessonClear != None ? lessonClear : Elimination);
        return true;  // in play, the board is saved once the clear is over
    }
    if (!trayBlocks[0] && !trayBlocks[1] && !trayBlocks[2])
        changeToState(NewBlock);
    checkBlocks();
    // The board has settled: a kill from now on restores it as it is after this placement.
    saveGameConfig();
    return true;
}

void GameEngine::checkBlocks() {
    if (state == Elimination)
        return;

    bool anyFits = false;
    int placeable = 0;
    int lastSlot = -1;
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        Block* piece = trayBlocks[n];
        if (!piece)
            continue;
        bool fits = false;
        for (int i = 0; i < BOARD_CELLS && !fits; ++i) fits = canDropBlock(i, piece);
        piece->dropable = fits;
        piece->showDropable(fits);
        anyFits = anyFits || fits;
        if (fits) {
            ++placeable;
            lastSlot = n;
        }
    }

    int onlyPlace = -1;
    if (placeable == 1)
        onlyPlace = canDropBlockOnlyOnePlace(trayBlocks[lastSlot]);
    if (onlyPlace >= 0) {
        showOnlyHintBlock(onlyPlace, trayBlocks[lastSlot]->shape);
    } else {
        hideOnlyHintBlock();
    }
    if (anyFits)
        return;

    // Nothing fits: bring both scores up at once, then start the end of the game.
    if (_scoreCurrent < _score) {
        _scoreCurrent = _score;
        writeScoreLabel(labelCurrentScore, _scoreCurrent, currentScorePosition);
    }
    if (_scoreBest < _score) {
        _scoreBest = _score;
        writeScoreLabel(labelBestScore, _scoreBest, bestScorePosition);
    }
    changeToState(CannotDrop);
}

void GameEngine::showOnlyHintBlock(int index, int shape) {
    if (!tipSprites.empty() || !layer)
        return;
    if (!BoardGrid::isIndex(index) || shape < 0 || shape >= SHAPE_COUNT)
        return;
    const int row = BoardGrid::rowOf(index);
    const int col = BoardGrid::columnOf(index);
    const float base = boardBaseY();
    for (int j = 0; j < 25; ++j) {
        if (!shapeMasks[shape][j])
            continue;
        const int r = j / 5;
        const int c = j % 5;
        vt::Sprite* tip = vt::Sprite::createWithSpriteFrameName("tip.png");
        if (!tip)
            continue;
        tip->setPosition(21 + (col + 0.5f + c) * CELL_PITCH + offsetX, base + (row + 0.5f + r) * CELL_PITCH);
        tipSprites.push_back(tip);
        layer->addChild(tip, 11);
        tip->runAction(vt::RepeatForever::create(
            vt::Sequence::create(vt::FadeIn::create(1.0f), vt::FadeOut::create(1.0f), nullptr)));
    }
}

void GameEngine::hideOnlyHintBlock() {
    for (vt::Sprite* tip : tipSprites) tip->removeFromParent();
    tipSprites.clear();
}

void GameEngine::checkIfElimination(int index, Block* piece) {
    if (state == Elimination || index == previewIndex)
        return;
    if (!canDropBlock(index, piece))
        return;
    cancelCheckIfElimination();
    previewIndex = index;

    previewIndexes = boardIndexes;
    previewIndexes.place(index, piece->getCells());

    auto highlight = [this, piece](auto onLine) {
        for (BlockUnit* cell : boardUnits) {
            if (!cell || !onLine(cell))
                continue;
            cell->activeColour = piece->colour;
            cell->changeToState(BlockUnit::Active);
        }
    };
    const BoardGrid::Lines full = previewIndexes.fullLines();
    for (int r = 0; r < BoardGrid::SIDE; ++r) {
        if (full.rows[r])
            highlight([r](const BlockUnit* cell) { return cell->row == r; });
    }
    for (int c = 0; c < BoardGrid::SIDE; ++c) {
        if (full.columns[c])
            highlight([c](const BlockUnit* cell) { return cell->col == c; });
    }
}

void GameEngine::cancelCheckIfElimination() {
    if (state == Elimination)
        return;
    previewIndex = -1;
    // The preview scribbled over the scratch copy; make it mirror the board again.
    previewIndexes = boardIndexes;
    allCellsToState(BlockUnit::Normal);
}

namespace {

void showShadow(BlockUnit* shadow, bool visible) {
    if (shadow && shadow->mainSprite)
        shadow->mainSprite->setOpacity(visible ? 100 : 0);
}
}  // namespace

void GameEngine::showOwnColours() {
    for (BlockUnit* unit : boardUnits) {
        if (unit)
            unit->changeColor(unit->originalColour);
    }
}

bool GameEngine::canDropBlockUnit(int index, BlockUnit* cell) {
    // The preview of another target must not stay on the board (nor go into the saved game).
    showOwnColours();
    if (!BoardGrid::isIndex(index) || !cell || boardIndexes[index] != 0) {
        showShadow(shadowUnit, false);
        return false;
    }
    const int row = BoardGrid::rowOf(index);
    const int col = BoardGrid::columnOf(index);
    const BoardGrid::Lines completed = boardIndexes.linesCompletedAt(index);
    for (int k = 0; k < BoardGrid::SIDE; ++k) {
        BlockUnit* alongRow = boardUnits[BoardGrid::indexOf(row, k)];
        BlockUnit* alongColumn = boardUnits[BoardGrid::indexOf(k, col)];
        if (completed.rows[row] && alongRow)
            alongRow->changeColor(cell->colour);
        if (completed.columns[col] && alongColumn)
            alongColumn->changeColor(cell->colour);
    }
    if (shadowUnit) {
        showShadow(shadowUnit, true);
        shadowUnit->changeColor(cell->colour);
        const vt::Rect& rect = boardRects[index];
        shadowUnit->setPosition(rect.getMidX() + offsetX, rect.getMidY());
    }
    return true;
}

bool GameEngine::dropBlockUnit(int index, BlockUnit* cell) {
    if (!cell)
        return false;
    if (BoardGrid::isIndex(index) && boardIndexes[index] == 0) {
        boardIndexes[index] = 1;
        previewIndexes[index] = 1;
        if (boardUnits[index] && boardUnits[index] != cell)
            dropDetached(boardUnits[index]);
        boardUnits[index] = cell;
        cell->row = BoardGrid::rowOf(index);
        cell->col = BoardGrid::columnOf(index);
        const vt::Rect& rect = boardRects[index];
        cell->setPosition(rect.getMidX() + offsetX, rect.getMidY());
        cell->setLocalZOrder(10);
        lastUnitRow = cell->row;
        lastUnitColumn = cell->col;
        dlCheck();
        playEffect("res/sounds/block_down.mp3");
        if (const State lessonClear = lessonClearState(state); lessonClear != None)
            changeToState(lessonClear);
        saveGameConfig();
    } else if (BoardGrid::isIndex(cell->pickIndex) && !boardUnits[cell->pickIndex]) {
        // Back where it was lifted from, with that cell's row and column, on the cell's centre (a
        // cell lifted during a shake was picked up off it), showing the board's own colours.
        const int home = cell->pickIndex;
        boardIndexes[home] = 1;
        previewIndexes[home] = 1;
        boardUnits[home] = cell;
        cell->row = BoardGrid::rowOf(home);
        cell->col = BoardGrid::columnOf(home);
        cell->setPosition(cellCentre(cell->row, cell->col));
        cell->setLocalZOrder(10);
        showOwnColours();
        playEffect("res/sounds/block_back.mp3");
    } else {
        vt::log("GameEngine::dropBlockUnit: cell has no free place to return to (pick index %d)",
                cell->pickIndex);
    }
    showShadow(shadowUnit, false);
    return true;
}
