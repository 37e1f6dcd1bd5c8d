// The saved game: "game.json" (and the lesson boards) in one compact JSON format.
//
// Loading takes any bytes: invalid JSON or a root that is not an object changes nothing (such a
// saved game is copied aside first, and its best score kept where it survived); a member of the
// wrong JSON type counts as absent; scores are brought into range; entries out of range are
// skipped; a second entry for a tray slot or a board cell replaces the first. Saving serialises
// on the main thread and hands the document to the FileWriter, whose crash-safe write leaves
// either the old or the new file whole at a kill at any moment.
#include "GameEngine.h"

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Block.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/JsonOutput.h"

namespace {
using Writer = vt::JsonOutput::Writer<rapidjson::Writer>;

void writeInt(Writer& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}

void writeBool(Writer& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}

// Lookups that treat a member of another JSON type as absent.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readInt(const rapidjson::Value& object, const char* key, int& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsInt())
        return false;
    out = v->GetInt();
    return true;
}

bool readBool(const rapidjson::Value& object, const char* key, bool& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsBool())
        return false;
    out = v->GetBool();
    return true;
}

const rapidjson::Value* readArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v && v->IsArray() ? v : nullptr;
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// A whole number as a score the engine can hold and grow: 0 to SCORE_LIMIT.
int toScore(double number) {
    return static_cast<int>(std::clamp(number, 0.0, double(GameEngine::SCORE_LIMIT)));
}

// A score member: a whole number is brought into 0 to SCORE_LIMIT (with a log line when it had
// to be); anything else (a fraction, a text, another type) keeps the engine's value, says so,
// and gives false.
bool readScore(const rapidjson::Value& game, const char* key, int& out) {
    const rapidjson::Value* v = member(game, key);
    if (!v)
        return true;
    if (v->IsInt() && inRange(v->GetInt(), 0, GameEngine::SCORE_LIMIT)) {
        out = v->GetInt();
        return true;
    }
    const double number = v->IsNumber() ? v->GetDouble() : 0.0;
    if (!v->IsNumber() || !std::isfinite(number) || std::trunc(number) != number) {
        vt::log("GameEngine::loadGameConfig: %s is not a whole number; kept %d", key, out);
        return false;
    }
    out = toScore(number);
    vt::log("GameEngine::loadGameConfig: %s %.17g lies outside 0 to %d; read as %d", key, number,
            GameEngine::SCORE_LIMIT, out);
    return true;
}

// "hintsLeft": absent in saves older than the hint and in games that used none. A number out of
// range is brought into it; anything else gives a new game's count. Either is logged.
int readHintsLeft(const rapidjson::Value& game) {
    const rapidjson::Value* v = member(game, "hintsLeft");
    if (!v)
        return GameEngine::HINTS_PER_GAME;
    if (v->IsInt() && inRange(v->GetInt(), 0, GameEngine::HINTS_PER_GAME))
        return v->GetInt();
    if (v->IsNumber()) {
        const double number = v->GetDouble();
        const int count = std::isnan(number) || number > GameEngine::HINTS_PER_GAME
                              ? GameEngine::HINTS_PER_GAME
                              : std::max(0, static_cast<int>(number));
        vt::log("GameEngine::loadGameConfig: hintsLeft %.17g is not a whole number from 0 to %d; read as %d",
                number, GameEngine::HINTS_PER_GAME, count);
        return count;
    }
    vt::log("GameEngine::loadGameConfig: hintsLeft is not a number; read as %d", GameEngine::HINTS_PER_GAME);
    return GameEngine::HINTS_PER_GAME;
}

// "gameSerial": absent in saves older than the statistics' serials, which then give the game
// one. Anything but a positive whole number is logged and read as absent.
int readGameSerial(const rapidjson::Value& game) {
    const rapidjson::Value* v = member(game, "gameSerial");
    if (!v)
        return 0;
    if (v->IsInt() && v->GetInt() > 0)
        return v->GetInt();
    vt::log("GameEngine::loadGameConfig: gameSerial is not a positive whole number; the game gets a new one");
    return 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The best score out of a saved game that does not parse: the value of a "_scoreBest" member
// that the damage left whole (something after its last digit). False when there is none.
bool recoverBestScore(const std::string& text, int& best) {
    static const std::string key = "\"_scoreBest\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        std::size_t i = at + key.size();
        auto skipBlanks = [&] {
            while (i < text.size() && isBlank(text[i])) ++i;
        };
        skipBlanks();
        if (i >= text.size() || text[i] != ':')
            continue;
        ++i;
        skipBlanks();
        const char* begin = text.data() + i;
        const char* end = text.data() + text.size();
        long long value = 0;
        const auto parsed = std::from_chars(begin, end, value);
        const bool whole = parsed.ptr != begin && parsed.ptr < end &&
                           (*parsed.ptr == ',' || *parsed.ptr == '}' || isBlank(*parsed.ptr));
        if (!whole)
            continue;
        if (parsed.ec == std::errc::result_out_of_range)
            best = *begin == '-' ? 0 : GameEngine::SCORE_LIMIT;
        else if (parsed.ec == std::errc())
            best = toScore(static_cast<double>(value));
        else
            continue;
        return true;
    }
    return false;
}
}  // namespace

namespace {
// A cell of a line being cleared: its points are in the score already, so the saved board is the
// one left once the clear is over (a kill during the wave must not score the line again).
bool isClearing(const BlockUnit* cell) {
    return cell && (cell->eliminationArmed || cell->removalArmed);
}
}  // namespace

std::string GameEngine::serializeGameConfig() const {
    std::string text;
    serializeGameConfig(text);
    return text;
}

void GameEngine::serializeGameConfig(std::string& text) const {
    // A single cell lifted during the power buffer is off the board tables; save it where it was
    // picked up so a kill during the drag does not lose it.
    const BlockUnit* lifted = nullptr;
    if (layer && layer->dragUnit && inRange(layer->dragUnit->pickIndex, 0, BOARD_CELLS - 1) &&
        !boardUnits[layer->dragUnit->pickIndex]) {
        lifted = layer->dragUnit;
    }

    vt::JsonOutput out(text);
    Writer w(out, &out.stackAllocator(), vt::JsonOutput::DEPTH);
    w.StartObject();

    w.Key("game");
    w.StartObject();
    writeBool(w, "isNew", isNew);
    writeBool(w, "isSaveGame", isSaveGame);
    writeBool(w, "mute", mute);
    writeInt(w, "_scoreBest", _scoreBest);
    writeInt(w, "_score", _score);
    writeInt(w, "_scoreCurrent", _scoreCurrent);
    writeInt(w, "_level", _level);
    writeBool(w, "isOver", state == Over);
    // Only a game that has used a hint has the key, so every other game saves as it always has.
    if (hintsLeft != HINTS_PER_GAME)
        writeInt(w, "hintsLeft", hintsLeft);
    if (gameSerial > 0)
        writeInt(w, "gameSerial", gameSerial);
    w.EndObject();

    w.Key("blocks");
    w.StartArray();
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        if (!trayBlocks[n])
            continue;
        w.StartObject();
        writeInt(w, "index", n);
        writeInt(w, "indexBlock", trayBlocks[n]->shape);
        writeInt(w, "color", trayBlocks[n]->colour);
        w.EndObject();
    }
    w.EndArray();

    w.Key("indexes");
    w.StartArray();
    for (int i = 0; i < BOARD_CELLS; ++i) {
        w.StartObject();
        writeInt(w, "index", i);
        int value = lifted && lifted->pickIndex == i ? 1 : boardIndexes[i];
        if (isClearing(boardUnits[i]))
            value = 0;
        writeInt(w, "value", value);
        w.EndObject();
    }
    w.EndArray();

    w.Key("boards");
    w.StartArray();
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const BlockUnit* cell = boardUnits[i];
        int row = cell ? cell->row : BoardGrid::rowOf(i);
        int column = cell ? cell->col : BoardGrid::columnOf(i);
        if (!cell && lifted && lifted->pickIndex == i)
            cell = lifted;
        if (!cell || isClearing(boardUnits[i]))
            continue;
        w.StartObject();
        writeInt(w, "color", cell->colour);
        writeInt(w, "row", row);
        writeInt(w, "column", column);
        w.EndObject();
    }
    w.EndArray();

    w.EndObject();
}

bool GameEngine::saveGameConfig() {
    // The path, the document and the writer's copy of it go into buffers kept from the last
    // save: a save in play allocates nothing.
    vt::FileUtils* files = vt::FileUtils::getInstance();
    files->getWritablePath(savePath);
    savePath += "game.json";
    if (savePath == damagedSavePath && !keepDamagedSaveAside()) {
        if (!saveFailing)
            vt::log("GameEngine::saveGameConfig: %s is not replaced until a copy of it is kept",
                    savePath.c_str());
        saveFailing = true;
        return false;
    }
    saveText.reserve(SAVE_ROOM);
    lastSavedText.reserve(SAVE_ROOM);
    serializeGameConfig(saveText);
    // Save points often come in pairs with nothing changed between them (the end of a clear,
    // then Play's enter); the writer then skips the flush to disk while the file still holds
    // that document.
    const bool unchanged = savePath == lastSavedPath && saveText == lastSavedText;
    lastSavedPath.assign(savePath);
    if (!unchanged)
        lastSavedText.assign(saveText);
    // Serialised here, written, flushed and renamed on the writer's thread; the result comes
    // back to this thread (at once while the writer has no thread). The observer hears of a save
    // when it is handed over while saves succeed, so it hears of them in the frame they are made.
    vt::FileWriter* writer = vt::FileWriter::getInstance();
    const bool toldNow = writer->isStarted() && !saveFailing;
    const bool handedOver = writer->write(
        savePath, saveText,
        unchanged ? vt::FileWriter::Mode::ReplaceUnlessSame : vt::FileWriter::Mode::Replace,
        [this, toldNow](const std::string& path, bool written) { noteSaveResult(path, written, !toldNow); });
    if (toldNow && saveObserver)
        saveObserver(savePath);
    // The lines and combo of the clear this save settles.
    stats.persist();
    return handedOver;
}

void GameEngine::noteSaveResult(const std::string& path, bool written, bool tellObserver) {
    if (!written) {
        // A full or read-only disk fails every save point: say it once, play goes on.
        if (!saveFailing)
            vt::log("GameEngine::saveGameConfig: %s was not saved safely; play goes on", path.c_str());
        saveFailing = true;
        // Not durable: the same document is written again by the next save.
        if (path == lastSavedPath)
            lastSavedPath.clear();
        return;
    }
    saveFailing = false;
    if (tellObserver && saveObserver)
        saveObserver(path);
}

bool GameEngine::loadGameConfig(const std::string& name, bool fromResources) {
    vt::FileUtils* files = vt::FileUtils::getInstance();
    // What this engine saved is read back, not an older file the writer is about to replace.
    if (!fromResources)
        vt::FileWriter::getInstance()->flush();
    const std::string path = (fromResources ? files->getResourceRoot() : files->getWritablePath()) + name;
    if (!files->isFileExist(path)) {
        // A folder, a device or a dangling link is never opened; the first save replaces it.
        if (const std::string what = files->describeNonRegularFile(path); !what.empty())
            vt::log("GameEngine::loadGameConfig: %s is %s, not a saved game; starting as on a first run",
                    path.c_str(), what.c_str());
        // First run.
        isNew = true;
        isOver = false;
        _scoreBest = 0;
        return false;
    }
    std::string text = files->getStringFromFile(path);
    const bool applied = applyGameConfig(text);
    if (fromResources)
        return applied;
    if (path == damagedSavePath)
        damagedSavePath.clear();
    if (applied && !refusedScore)
        return true;
    if (!applied) {
        if (text.empty()) {
            vt::log("GameEngine::loadGameConfig: %s is empty; there is nothing to keep", path.c_str());
            return false;
        }
        if (recoverBestScore(text, _scoreBest))
            vt::log("GameEngine::loadGameConfig: the best score %d was kept from the damaged file",
                    _scoreBest);
    }
    // The file may hold a game the player cares about: keep its bytes before a save replaces them.
    damagedSave = std::move(text);
    damagedSavePath = path;
    keepDamagedSaveAside();
    return applied;
}

bool GameEngine::keepDamagedSaveAside() {
    if (damagedSavePath.empty())
        return true;
    const std::string copy = damagedSavePath + ".bad";
    if (!vt::FileUtils::getInstance()->writeStringToFile(damagedSave, copy)) {
        if (!saveFailing)
            vt::log("GameEngine: could not keep a copy of the damaged saved game at %s", copy.c_str());
        return false;
    }
    vt::log("GameEngine: kept a copy of the damaged saved game at %s", copy.c_str());
    damagedSave.clear();
    damagedSave.shrink_to_fit();
    damagedSavePath.clear();
    return true;
}

Block* GameEngine::makeTrayPiece(int slot, int shape, int colour, Block* piece) {
    if (!piece)
        piece = Block::create();
    piece->initBlock2(shape, colour);
    const vt::Vec2 pos = traySlotPosition(slot);
    piece->setScale(0.42f);
    piece->setPosition(pos);
    piece->homePosition = pos;
    piece->setAnchorPoint({0.5f, 0.5f});
    piece->setTag(slot);
    const vt::Size size = piece->getContentSize();
    piece->touchRect = vt::Rect(pos.x - size.width / 2, pos.y - size.height / 2, size.width, size.height);
    return piece;
}

Block* GameEngine::makeHintPiece(int slot, int shape, int colour) {
    Block* hint = Block::create();
    hint->initBlock2(shape, colour);
    hint->setHintState();
    const vt::Vec2 pos = traySlotPosition(slot);
    hint->setPosition(pos);
    hint->homePosition = pos;
    hint->setVisible(false);
    hint->setAnchorPoint({0, 0});
    hint->setOpacity(0);
    hint->setTag(slot);
    const vt::Size size = hint->getContentSize();
    hint->touchRect = vt::Rect(pos.x - size.width / 2, pos.y - size.height / 2, size.width, size.height);
    return hint;
}

bool GameEngine::applyGameConfig(const std::string& text) {
    refusedScore = false;
    rapidjson::Document doc;
    // Iterative parsing: no nesting depth can exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        vt::log("GameEngine::loadGameConfig: not valid JSON (error %d at %zu); nothing loaded",
                static_cast<int>(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        vt::log("GameEngine::loadGameConfig: the document is not an object; nothing loaded");
        return false;
    }

    // "game": members of another type keep the engine's value.
    if (const rapidjson::Value* game = member(doc, "game"); game && game->IsObject()) {
        readBool(*game, "isNew", isNew);
        readBool(*game, "isSaveGame", isSaveGame);
        readBool(*game, "mute", mute);
        // A score that cannot be taken leaves the file to be copied aside, so it is not lost.
        refusedScore |= !readScore(*game, "_scoreBest", _scoreBest);
        refusedScore |= !readScore(*game, "_score", _score);
        refusedScore |= !readScore(*game, "_scoreCurrent", _scoreCurrent);
        readInt(*game, "_level", _level);
        readBool(*game, "isOver", isOver);
        hintsLeft = readHintsLeft(*game);
        gameSerial = readGameSerial(*game);
        // The shown score counts up to the score and lifts the best on its way: never beyond it.
        if (_scoreCurrent > _score) {
            vt::log("GameEngine::loadGameConfig: _scoreCurrent %d is above _score %d; read as %d",
                    _scoreCurrent, _score, _score);
            _scoreCurrent = _score;
        }
    }

    if (const rapidjson::Value* indexes = readArray(doc, "indexes")) {
        for (const rapidjson::Value& entry : indexes->GetArray()) {
            if (!entry.IsObject())
                continue;
            int index = 0;
            int value = 0;
            readInt(entry, "index", index);
            readInt(entry, "value", value);
            if (!inRange(index, 0, BOARD_CELLS - 1) || !inRange(value, 0, 1)) {
                vt::log("GameEngine::loadGameConfig: skipped indexes entry (index %d, value %d)", index,
                        value);
                continue;
            }
            boardIndexes[index] = value;
            previewIndexes[index] = value;
        }
    }

    if (const rapidjson::Value* blocks = readArray(doc, "blocks")) {
        for (const rapidjson::Value& entry : blocks->GetArray()) {
            int slot = -1;
            int shape = -1;
            int colour = 1;
            if (!entry.IsObject() || !readInt(entry, "index", slot) || !readInt(entry, "indexBlock", shape)) {
                vt::log("GameEngine::loadGameConfig: skipped blocks entry without slot or shape");
                continue;
            }
            readInt(entry, "color", colour);
            if (!inRange(slot, 0, TRAY_SLOTS - 1) || !inRange(shape, 0, SHAPE_COUNT - 1)) {
                vt::log("GameEngine::loadGameConfig: skipped blocks entry (slot %d, shape %d)", slot, shape);
                continue;
            }
            dropDetached(trayBlocks[slot]);
            dropDetached(hintBlocks[slot]);
            trayBlocks[slot] = makeTrayPiece(slot, shape, colour);
            hintBlocks[slot] = makeHintPiece(slot, shape, colour);
            keepUntilAttached(trayBlocks[slot]);
            keepUntilAttached(hintBlocks[slot]);
        }
    }

    if (const rapidjson::Value* boards = readArray(doc, "boards")) {
        for (const rapidjson::Value& entry : boards->GetArray()) {
            int row = -1;
            int column = -1;
            int colour = 1;
            if (!entry.IsObject() || !readInt(entry, "row", row) || !readInt(entry, "column", column) ||
                !BoardGrid::isCell(row, column)) {
                vt::log("GameEngine::loadGameConfig: skipped boards entry (row %d, column %d)", row, column);
                continue;
            }
            readInt(entry, "color", colour);
            const int index = BoardGrid::indexOf(row, column);
            dropDetached(boardUnits[index]);
            boardUnits[index] = makeBoardCell(row, column, colour);
            keepUntilAttached(boardUnits[index]);
        }
    }
    reconcileOccupancyWithCells();
    return true;
}

void GameEngine::reconcileOccupancyWithCells() {
    // Occupancy and cells are stored apart. Where a damaged file lets them disagree, the cells
    // (what the player sees) win: no invisible cell blocks the board, no cell lies on a free entry.
    int mended = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const int occupied = boardUnits[i] ? 1 : 0;
        if (boardIndexes[i] != occupied) {
            boardIndexes[i] = occupied;
            previewIndexes[i] = occupied;
            ++mended;
        }
    }
    if (mended) {
        vt::log("GameEngine::loadGameConfig: occupancy and cells disagreed at %d places; the cells were kept",
                mended);
    }
}
