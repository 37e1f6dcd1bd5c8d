/*
 * Writes the engine's state as one "engine" member, read from the GameEngine singleton and the
 * Director's running scene. The caller must have an object open in the writer, and output follows
 * the order of the calls, so each start needs its matching end. Plain values are written at all
 * times; cells, tray pieces, textures, labels and the hint come from nodes and are read only while
 * the engine has a layer. Their keys stay in the output either way, empty or null.
 */
#include "EngineDump.h"

#include <set>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "CellPalette.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayStatsLayer.h"
#include "SceneName.h"
#include "resource/Texture2D.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {
// The node's own origin as drawn: its position in world space.
vt::Vec2 worldPosition(const vt::Node* node) {
    // A node's position is given in its parent's space, so the parent does the conversion; a node
    // without a parent has nothing to convert through.
    const vt::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
// The player's statistics as the store will hold them, and whether their page is showing.
void writeStats(Trace::Writer& w, GameEngine& e) {
    // Called with the "engine" object open; the statistics become a nested object in it. The
    // figures are held by reference, not copied.
    const GameStats::Figures& f = e.stats.figures();
    w.Key("stats");
    w.StartObject();
    w.Key("gamesPlayed"), w.Int(f.gamesPlayed);
    w.Key("totalScore"), w.Int64(f.totalScore);
    w.Key("averageScore"), w.Int(e.stats.averageScore());
    w.Key("bestScore"), w.Int(f.bestScore);
    w.Key("bestCombo"), w.Int(f.bestCombo);
    w.Key("linesCleared"), w.Int(f.linesCleared);
    w.Key("longestGame"), w.Int(f.longestGame);
    w.Key("gamePieces"), w.Int(f.gamePieces);
    w.Key("recent");
    w.StartArray();
    // Only the first recentCount entries are written; the length of the JSON array tells a reader
    // how many there are.
    for (int i = 0; i < f.recentCount; ++i) w.Int(f.recent[i]);
    w.EndArray();
    // The page is looked up in the running scene on each dump, and a null result means it is
    // closed. "bars" is then 0, so "pageOpen" is what tells a closed page from an open one without
    // bars.
    const PlayStatsLayer* page = PlayStatsLayer::findOpen(vt::Director::getInstance()->getRunningScene());
    w.Key("pageOpen"), w.Bool(page != nullptr);
    w.Key("bars"), w.Int(page ? static_cast<int>(page->getBars().size()) : 0);
    w.EndObject();
}

}  // namespace

void writeEngineDump(Trace::Writer& w) {
    GameEngine* e = GameEngine::getInstance();
    w.Key("engine");
    w.StartObject();
    // The comma operator runs its left side first, so each key goes out before its value.
    w.Key("state"), w.Int(e->state);
    w.Key("score"), w.Int(e->_score);
    w.Key("scoreCurrent"), w.Int(e->_scoreCurrent);
    w.Key("scoreBest"), w.Int(e->_scoreBest);
    w.Key("power"), w.Int(e->power);
    w.Key("bufferOn"), w.Bool(e->bufferOn);
    w.Key("bufferTime"), w.Double(e->bufferTime);
    w.Key("mute"), w.Bool(e->mute);
    w.Key("isNew"), w.Bool(e->isNew);
    w.Key("paused"), w.Bool(e->paused);
    w.Key("dealMode"), w.Int(e->dealMode);
    w.Key("indexes");
    w.StartArray();
    for (int i : e->boardIndexes) w.Int(i);
    w.EndArray();
    // Between the end of a game and the restart the engine is detached and its node pointers
    // refer to the finished board, gone with its scene: those nodes are not read then.
    bool nodesAlive = e->layer != nullptr;
    w.Key("detached"), w.Bool(!nodesAlive);
    w.Key("cells");
    w.StartArray();
    // Empty entries are skipped, so an element's place in the JSON array is not its board index;
    // readers need the row and column.
    for (BlockUnit* cell : e->boardUnits) {
        if (!cell || !nodesAlive)
            continue;
        w.StartObject();
        w.Key("row"), w.Int(cell->row);
        w.Key("column"), w.Int(cell->col);
        w.Key("color"), w.Int(cell->colour);
        w.Key("state"), w.Int(static_cast<int>(cell->getState()));
        w.EndObject();
    }
    w.EndArray();
    w.Key("tray");
    w.StartArray();
    // Empty slots are skipped, so the slot number is written with each piece: with pieces in slots
    // 0 and 2, the array has two elements, marked 0 and 2.
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        Block* piece = e->trayBlocks[slot];
        if (!piece || !nodesAlive)
            continue;
        w.StartObject();
        w.Key("slot"), w.Int(slot);
        w.Key("shape"), w.Int(piece->shape);
        w.Key("color"), w.Int(piece->colour);
        w.Key("dropable"), w.Bool(piece->dropable);
        // World space, so the numbers do not depend on which node the piece hangs from.
        vt::Vec2 at = worldPosition(piece);
        w.Key("x"), w.Double(at.x);
        w.Key("y"), w.Double(at.y);
        w.EndObject();
    }
    w.EndArray();
    // The cell palette, and the picture files that the board's and the tray's cells draw from.
    w.Key("palette"), w.Int(CellPalette::current());
    // A set, so a picture shared by many cells is listed once and the names come out sorted, the
    // same from dump to dump for the same pictures.
    std::set<std::string> textures;
    auto noteTexture = [&textures](const BlockUnit* cell) {
        const vt::Texture2D* texture = cell && cell->mainSprite ? cell->mainSprite->getTexture() : nullptr;
        if (!texture)
            return;
        const std::string& path = texture->getPath();
        // Keeps the file name alone: in "res/plist/game.png" the last slash is at 9, so the text
        // from 10 on is "game.png". Without a slash, npos + 1 wraps to 0 and the whole path stays.
        textures.insert(path.substr(path.find_last_of('/') + 1));
    };
    if (nodesAlive) {
        for (const BlockUnit* cell : e->boardUnits) noteTexture(cell);
        for (const Block* piece : e->trayBlocks)
            if (piece)
                for (const BlockUnit* cell : piece->getCells()) noteTexture(cell);
    }
    w.Key("cellTextures");
    w.StartArray();
    for (const std::string& name : textures) w.String(name.c_str());
    w.EndArray();
    // Where the score labels are drawn, and what they say.
    w.Key("labels");
    w.StartObject();
    for (auto [name, label] : {std::pair{"best", e->labelBestScore}, {"current", e->labelCurrentScore}}) {
        if (!label || !nodesAlive)
            continue;
        w.Key(name);
        w.StartObject();
        // The point is given in the label's own space, half its size from its corner: for a label
        // of 100 by 40 that is (50, 20). The result is the centre whatever the anchor.
        vt::Vec2 centre = label->convertToWorldSpace(
            vt::Vec2(label->getContentSize().width / 2, label->getContentSize().height / 2));
        w.Key("x"), w.Double(centre.x);
        w.Key("y"), w.Double(centre.y);
        w.Key("text"), w.String(label->getString().c_str());
        w.Key("visible"), w.Bool(label->isVisible());
        w.EndObject();
    }
    w.EndObject();
    w.Key("hintsLeft"), w.Int(e->hintsLeft);
    // The shadow the hint button shows, while it shows.
    w.Key("hint");
    // nodesAlive comes first because it is what proves that layer is not null.
    if (nodesAlive && e->layer->showsPlacementHint()) {
        w.StartObject();
        w.Key("slot"), w.Int(e->layer->placementHintSlot());
        w.Key("index"), w.Int(e->layer->placementHintIndex());
        w.EndObject();
    } else {
        w.Null();
    }
    writeStats(w, *e);
    w.Key("scene"), w.String(sceneName(vt::Director::getInstance()->getRunningScene()).c_str());
    w.EndObject();
}
