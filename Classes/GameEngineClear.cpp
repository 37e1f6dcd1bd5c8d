// Line clearing and scoring: finding full lines, arming the clear wave, points, voices, shakes.
#include "GameEngine.h"

#include <algorithm>
#include <cmath>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "ShakeAction.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "base/Log.h"
#include "scene/Label.h"

namespace {
int linePoints(int lines) {
    return 5 * lines * (lines + 1);
}

// One tag for every shake, so a new shake first ends (and undoes) a running one.
constexpr int SHAKE_ACTION_TAG = 0x5a4b;
}  // namespace

void GameEngine::armLine(bool alongRow, int line, int dropIndex, Block* piece) {
    for (BlockUnit* cell : boardUnits) {
        if (!cell || (alongRow ? cell->row : cell->col) != line)
            continue;
        cell->eliminationArmed = true;
        cell->calcEliminationDelay2(alongRow, dropIndex, piece);
        cell->colour = piece->colour;
        _maxEliminationDelay = std::max(_maxEliminationDelay, cell->getEliminationDelay());
    }
}

bool GameEngine::checkElimination(int index, Block* piece) {
    if (state == Elimination || !piece)
        return false;
    _maxEliminationDelay = 0;

    // Rows first, then columns: a cell on both takes its column's delay.
    const BoardGrid::Lines full = boardIndexes.fullLines();
    const bool found = full.count() > 0;
    auto armFull = [&](bool alongRow, const auto& isFull, std::vector<int>& armed) {
        for (int line = 0; line < BoardGrid::SIDE; ++line) {
            if (!isFull[line])
                continue;
            armLine(alongRow, line, index, piece);
            armed.push_back(line);
        }
    };
    armFull(true, full.rows, eliminationRows);
    armFull(false, full.columns, eliminationColumns);

    const int lines = static_cast<int>(eliminationRows.size() + eliminationColumns.size());
    if (state >= Play)
        stats.noteLines(lines);
    const int points = linePoints(lines);
    if (points > 0)
        playGotScore(piece->getPosition(), points);
    if (lines == 2)
        playEffect("res/sounds/good.mp3");
    if (lines == 3)
        playEffect("res/sounds/great.mp3");
    if (lines >= 4)
        playEffect("res/sounds/unbelievable.mp3");
    if (lines >= 2) {
        // Valid only during the dispatch; listeners copy it.
        std::string text = std::to_string(lines);
        dispatchEvent("event_play_shake", text.data());
    }
    vt::debug("_maxEliminationDelay = %f", _maxEliminationDelay);
    addScore(points);
    if (lines >= 2 && state != Guide1 && state != Guide2 && state != Guide3)
        addPower(lines * 5);
    return found;
}

void GameEngine::doElimination() {
    // During the power buffer a cracking cell can be moved before the clear ends, and another
    // cell dropped into its gap: free each armed cell where it lies now, and keep live cells.
    for (int i = 0; i < BOARD_CELLS; ++i) {
        BlockUnit* cell = boardUnits[i];
        if (!cell || !cell->eliminationArmed)
            continue;
        retireCell(cell);
        boardUnits[i] = nullptr;
        boardIndexes[i] = previewIndexes[i] = 0;
    }
    auto freeCell = [this](int i) {
        if (!boardUnits[i])
            boardIndexes[i] = previewIndexes[i] = 0;
    };
    for (int r : eliminationRows) {
        for (int c = 0; c < BoardGrid::SIDE; ++c) freeCell(BoardGrid::indexOf(r, c));
    }
    for (int c : eliminationColumns) {
        for (int r = 0; r < BoardGrid::SIDE; ++r) freeCell(BoardGrid::indexOf(r, c));
    }
    eliminationRows.clear();
    eliminationColumns.clear();
}

void GameEngine::dlCheck() {
    const BoardGrid::Lines full = boardIndexes.fullLines();
    const int lines = full.count();
    if (state >= Play)
        stats.noteLines(lines);
    // Passes through Elimination for its combo sound; nothing is armed for its exit to free.
    if (lines > 0 && state == Play)
        changeToState(Elimination);

    const int points = linePoints(lines);
    if (points > 0) {
        const vt::Rect& rect = boardRects[BoardGrid::indexOf(lastUnitRow, lastUnitColumn)];
        playGotScore({rect.getMidX() + offsetX, rect.getMidY()}, points);
        addScore(points);
    }
    // Each cell removes itself after its crack delay (the wave starts at the moved cell).
    auto armRemoval = [](BlockUnit* cell, int distance) {
        if (!cell)
            return;
        cell->eliminationElapsed = 0;
        cell->crackDelay = static_cast<float>(distance) * cell->crackStep;
        cell->removalArmed = true;
    };
    // Rows first, then columns: a cell on both takes its column's delay.
    for (int r = 0; r < BoardGrid::SIDE; ++r) {
        for (int c = 0; c < BoardGrid::SIDE && full.rows[r]; ++c)
            armRemoval(boardUnits[BoardGrid::indexOf(r, c)], std::abs(lastUnitColumn - c));
    }
    for (int c = 0; c < BoardGrid::SIDE; ++c) {
        for (int r = 0; r < BoardGrid::SIDE && full.columns[c]; ++r)
            armRemoval(boardUnits[BoardGrid::indexOf(r, c)], std::abs(lastUnitRow - r));
    }
}

void GameEngine::addScore(int points) {
    // Stops at the limit rather than overflow, whatever score a saved game brought.
    _score = static_cast<int>(std::min<long long>(static_cast<long long>(_score) + points, SCORE_LIMIT));
}

void GameEngine::writeScoreLabel(vt::Label* label, int value, vt::Vec2 storedPosition) {
    if (!label)
        return;
    label->setString(std::to_string(value));
    if (offsetX > 0 && storedPosition.y > 0)
        label->setPosition(storedPosition);
}

void GameEngine::updateScore(float) {
    // One point per frame, whatever the frame's length.
    if (_scoreCurrent < _score)
        _scoreCurrent += 1;
    writeScoreLabel(labelCurrentScore, _scoreCurrent, currentScorePosition);
    if (_scoreBest < _scoreCurrent) {
        _scoreBest = _scoreCurrent;
        writeScoreLabel(labelBestScore, _scoreBest, bestScorePosition);
    }
}

void GameEngine::playGotScore(vt::Vec2 position, int points) {
    if (!labelGotScore)
        return;
    // A new clear restarts the float instead of stacking a second move and fade.
    labelGotScore->stopAllActions();
    labelGotScore->setOpacity(255);
    labelGotScore->setVisible(true);
    std::string text = "+";
    text += std::to_string(points);
    labelGotScore->setString(text);
    labelGotScore->setPosition(position);
    // Built once and run again: a clear's landing allocates nothing for its float.
    if (!gotScoreAction || gotScoreAction->getTarget())
        gotScoreAction =
            vt::Spawn::create(vt::MoveBy::create(1.5f, {0, 50}), vt::FadeOut::create(1.5f), nullptr);
    labelGotScore->runAction(gotScoreAction.get());
}

void GameEngine::makeShakingEffect(int lines) {
    float duration = 0.6f;
    float strength = 15;
    bool shakeLayer = true;
    if (lines == 2) {
        duration = 0.4f;
        strength = 3;
        shakeLayer = false;
    } else if (lines == 3) {
        duration = 0.5f;
        strength = 5;
    }
    // Each node keeps its own shake and runs it again: a clear shakes up to 65 nodes, and none
    // of that should allocate once every node has shaken once.
    auto run = [duration, strength](vt::Node* node, vt::RefPtr<ShakeAction>& shake) {
        node->stopActionByTag(SHAKE_ACTION_TAG);
        if (!shake || shake->getTarget())
            shake = ShakeAction::create(duration, strength);
        else
            shake->initWithDuration(duration, strength, strength);
        if (!shake)
            return;
        shake->setTag(SHAKE_ACTION_TAG);
        node->runAction(shake.get());
    };
    if (shakeLayer && layer)
        run(layer, layerShake);
    for (BlockUnit* cell : boardUnits) {
        if (cell)
            run(cell, cell->shakeAction);
    }
}
