/*
 * Compares the rules engine's tables with the scene nodes, with figures remembered from earlier
 * calls and with a saved file, and returns the first disagreement as text. check() goes from board
 * and tray through hints and statistics to the palette and the hint's shadow, these last two only
 * while the engine has a layer, and ends with the best score. It remembers values between calls,
 * so one checker should follow one run frame by frame. checkSavedGame() changes none of that
 * memory: it reads the file back and tests its text, its JSON and its contents in that order.
 */
#include "InvariantChecker.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "CellPalette.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "resource/Texture2D.h"
#include "scene/Sprite.h"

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
        // Tested one way only: previewIndexes may also be set where the board is empty, and that
        // passes.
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
    // These two run even when the engine is detached, because they read its counters and
    // statistics and touch no nodes.
    for (auto part : {&InvariantChecker::checkHints, &InvariantChecker::checkStats}) {
        if (std::string broken = (this->*part)(); !broken.empty())
            return broken;
    }
    if (nodesAlive) {
        if (std::string broken = checkPalette(); !broken.empty())
            return broken;
        if (std::string broken = checkHintShadow(); !broken.empty())
            return broken;
    }
    // The lessons bring their own scores and end by zeroing every score, the best included:
    // the player's best starts when the first real game does.
    const bool inTutorial = e->state >= GameEngine::Guide1 && e->state <= GameEngine::Guide3_2Elimination;
    // Read before it is overwritten, so the first frame after the lessons is let through as well.
    // If bestSeen is 500 in the last lesson frame and the score is 0 in the next, no fall is
    // reported and counting starts again from 0.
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

std::string InvariantChecker::checkHints() {
    const GameEngine* e = GameEngine::getInstance();
    const int left = e->hintsLeft, game = e->gamesBegun;
    if (left < 0 || left > GameEngine::HINTS_PER_GAME)
        return "hintsLeft is " + std::to_string(left);
    // Only another game brings hints back.
    const bool sameGame = hintsSeen >= 0 && game == hintGameSeen;
    // The first look at a new game only records its hints. Within one game, going from 2 to 1
    // passes and from 1 back to 2 fails.
    if (sameGame && left > hintsSeen) {
        return "the hints of the game went up from " + std::to_string(hintsSeen) + " to " +
               std::to_string(left) + " (serial " + std::to_string(e->gameSerial) + ")";
    }
    hintsSeen = left;
    hintGameSeen = game;
    return "";
}

std::string InvariantChecker::checkStats() {
    GameStats& stats = GameEngine::getInstance()->stats;
    // Read only once the game has read them: a first read here would come before the game's own.
    if (!stats.isLoaded()) {
        // Forgets the earlier figures, so the first set after a later load is recorded and not
        // compared with what was there before.
        statsSeen = false;
        return "";
    }
    const GameStats::Figures& now = stats.figures();
    if (statsSeen) {
        const GameStats::Figures& was = figuresSeen;
        // Equal figures pass: 10 followed by 10 or 11 is accepted, 9 is not. A new figure that may
        // only grow needs a line here to be watched.
        const std::pair<const char*, bool> fell[] = {
            {"games played", now.gamesPlayed < was.gamesPlayed},
            {"the score total", now.totalScore < was.totalScore},
            {"the best score", now.bestScore < was.bestScore},
            {"the best combo", now.bestCombo < was.bestCombo},
            {"the lines cleared", now.linesCleared < was.linesCleared},
            {"the longest game", now.longestGame < was.longestGame},
            {"the count of recent scores", now.recentCount < was.recentCount},
        };
        for (const auto& [what, down] : fell) {
            if (down)
                return std::string("the statistics' ") + what + " went down";
        }
    }
    figuresSeen = now;
    statsSeen = true;
    return "";
}

std::string InvariantChecker::checkPalette() const {
    const int palette = CellPalette::current();
    if (palette != CellPalette::Standard && palette != CellPalette::HighContrast)
        return "the cell palette is " + std::to_string(palette);
    // A cell drawn from the other palette's sheet was missed by a switch.
    const char* other = palette == CellPalette::Standard ? "/game_hc.png" : "/game.png";
    auto fromOther = [other](const BlockUnit* cell) {
        const vt::Texture2D* texture = cell && cell->mainSprite ? cell->mainSprite->getTexture() : nullptr;
        // The leading slash makes the whole file name count: res/plist/game.png ends with
        // /game.png, while res/plist/game_hc.png does not. A texture from neither sheet passes.
        return texture && texture->getPath().ends_with(other);
    };
    const GameEngine* e = GameEngine::getInstance();
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        if (fromOther(e->boardUnits[i]))
            return "the cell at index " + std::to_string(i) + " draws from the other palette";
    }
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        for (const Block* piece : {e->trayBlocks[slot], e->hintBlocks[slot]}) {
            if (!piece)
                continue;
            for (const BlockUnit* cell : piece->getCells()) {
                if (fromOther(cell))
                    return "a cell of slot " + std::to_string(slot) + " draws from the other palette";
            }
        }
    }
    return "";
}

std::string InvariantChecker::checkHintShadow() const {
    GameEngine* e = GameEngine::getInstance();
    // Used without a null test: check() calls this only while the engine has a layer.
    const PlayCoreLayer* layer = e->layer;
    if (!layer->showsPlacementHint())
        return "";
    const int slot = layer->placementHintSlot(), index = layer->placementHintIndex();
    const std::string at = " (slot " + std::to_string(slot) + ", index " + std::to_string(index) + ")";
    if (slot < 0 || slot >= GameEngine::TRAY_SLOTS || index < 0 || index >= GameEngine::BOARD_CELLS)
        return "the hint's shadow is off the tray or the board" + at;
    Block* piece = e->trayBlocks[slot];
    if (!piece || piece->getParent() != layer)
        return "the hint's shadow shows a piece the tray does not hold" + at;
    if (!e->canDropBlock(index, piece))
        return "the hint's shadow shows a drop that does not fit" + at;
    const Block* shadow = e->hintBlocks[slot];
    if (!shadow || !shadow->isVisible() || shadow->getPosition() != layer->hintPosition(index))
        return "the hint's shadow is not drawn where it points" + at;
    return "";
}

namespace {

// Both ends of the range are allowed. The value is stored even when it is out of range, so callers
// may use it only after true.
bool intIn(const rapidjson::Value& object, const char* key, int lo, int hi, int& out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt())
        return false;
    out = it->value.GetInt();
    return out >= lo && out <= hi;
}

// Each member's presence and type are settled before its value is read, because rapidjson asserts
// on access as the wrong type. Keep that order when adding a member.
std::string savedGameProblem(const rapidjson::Document& doc) {
    if (!doc.IsObject())
        return "not an object";
    auto game = doc.FindMember("game");
    if (game == doc.MemberEnd() || !game->value.IsObject())
        return "no \"game\" object";
    for (const char* key : {"isNew", "isSaveGame", "mute", "isOver"}) {
        auto it = game->value.FindMember(key);
        if (it == game->value.MemberEnd() || !it->value.IsBool())
            return std::string("\"game\" has no bool ") + key;
    }
    for (const char* key : {"_scoreBest", "_score", "_scoreCurrent", "_level"}) {
        auto it = game->value.FindMember(key);
        if (it == game->value.MemberEnd() || !it->value.IsInt())
            return std::string("\"game\" has no int ") + key;
    }
    for (const char* key : {"indexes", "blocks", "boards"}) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsArray())
            return std::string("no array ") + key;
    }
    // -1 marks an index with no entry yet, which tells a repeat from a stored 0. An index still at
    // -1 matches neither 1 nor 0 in the comparison with the cells, so all 64 entries must be
    // present.
    int occupied[64];
    for (int& o : occupied) o = -1;
    for (const rapidjson::Value& e : doc["indexes"].GetArray()) {
        int index = 0, value = 0;
        // The order of the tests matters: intIn() has bounded index before it subscripts occupied,
        // so an index of 64 is refused without reaching the array.
        if (!e.IsObject() || !intIn(e, "index", 0, 63, index) || !intIn(e, "value", 0, 1, value) ||
            occupied[index] != -1)
            return "a bad or repeated indexes entry";
        occupied[index] = value;
    }
    bool cell[64] = {};
    for (const rapidjson::Value& e : doc["boards"].GetArray()) {
        int row = 0, column = 0, colour = 0;
        if (!e.IsObject() || !intIn(e, "row", 0, 7, row) || !intIn(e, "column", 0, 7, column) ||
            !intIn(e, "color", 0, 7, colour) || cell[BoardGrid::indexOf(row, column)])
            return "a bad or repeated boards entry";
        cell[BoardGrid::indexOf(row, column)] = true;
    }
    for (int i = 0; i < 64; ++i) {
        if (occupied[i] != (cell[i] ? 1 : 0))
            return "occupancy and cells disagree at index " + std::to_string(i);
    }
    // A slot may be absent from the list, and an empty list passes; only repeats and values out of
    // range are refused.
    bool slot[3] = {};
    for (const rapidjson::Value& e : doc["blocks"].GetArray()) {
        int index = 0, shape = 0, colour = 0;
        if (!e.IsObject() || !intIn(e, "index", 0, 2, index) || !intIn(e, "indexBlock", 0, 30, shape) ||
            !intIn(e, "color", 1, 7, colour) || slot[index])
            return "a bad or repeated blocks entry";
        slot[index] = true;
    }
    return "";
}

}  // namespace

std::string InvariantChecker::checkSavedGame(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "the saved game " + path + " cannot be read back";
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    // The text must equal what the engine would write now, so the caller flushes the writer first
    // and asks before the engine moves on.
    if (saved != GameEngine::getInstance()->serializeGameConfig())
        return "the saved game on disk is not what the engine holds";
    // Matching the engine shows only that the write was faithful; parsing and the checks of the
    // contents show whether the text itself has the form a load needs.
    rapidjson::Document doc;
    doc.Parse(saved.c_str(), saved.size());
    if (doc.HasParseError())
        return "the saved game is not valid JSON";
    const std::string problem = savedGameProblem(doc);
    return problem.empty() ? "" : "the saved game would not load whole: " + problem;
}
