#include "InvariantChecker.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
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

namespace {

bool intIn(const rapidjson::Value& object, const char* key, int lo, int hi, int& out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt())
        return false;
    out = it->value.GetInt();
    return out >= lo && out <= hi;
}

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
    int occupied[64];
    for (int& o : occupied) o = -1;
    for (const rapidjson::Value& e : doc["indexes"].GetArray()) {
        int index = 0, value = 0;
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
    if (saved != GameEngine::getInstance()->serializeGameConfig())
        return "the saved game on disk is not what the engine holds";
    rapidjson::Document doc;
    doc.Parse(saved.c_str(), saved.size());
    if (doc.HasParseError())
        return "the saved game is not valid JSON";
    const std::string problem = savedGameProblem(doc);
    return problem.empty() ? "" : "the saved game would not load whole: " + problem;
}
