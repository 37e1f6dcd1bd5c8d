/*
 * Switches the cell pictures between two palettes by replacing entries of the sprite-frame cache
 * under unchanged frame names. Both restore and choose go through apply, which sets the shared
 * `active` only once the new cells are in the cache and then loads the matching board sheet. After
 * that, choose saves the id and calls refresh for the nodes that already exist. The functions that
 * return picture paths read `active`, so they give the new palette's files only after apply has
 * succeeded.
 */
#include "CellPalette.h"

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "PlayScene.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/Value.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

using namespace vt;

CellPalette::Id CellPalette::active = CellPalette::Standard;

namespace {

const char* sheetOf(CellPalette::Id id) {
    return id == CellPalette::HighContrast ? CellPalette::HIGH_CONTRAST_SHEET : BlockConfig::SPRITE_SHEET;
}

bool isCellFrame(const std::string& name) {
    for (int c = 0; c < BlockConfig::COLOUR_COUNT; ++c)
        if (name == BlockConfig::colourFrameName(c))
            return true;
    return false;
}

// Every node under `node`, parents first.
template <typename Visit>
void forEachNode(Node* node, const Visit& visit) {
    // Accepting null lets refresh pass the root and the engine's tray, hint and shadow pointers
    // without testing each one.
    if (!node)
        return;
    visit(node);
    for (Node* child : node->getChildren()) forEachNode(child, visit);
}

}  // namespace

CellPalette::Id CellPalette::saved() {
    const int value = UserDefault::getInstance()->getIntegerForKey(SETTINGS_KEY, Standard);
    if (value == Standard || value == HighContrast)
        return static_cast<Id>(value);
    log("CellPalette: the settings' %s %d names no palette; using the standard one", SETTINGS_KEY, value);
    return Standard;
}

void CellPalette::restore() {
    // `active` is static and can outlast one run of the game in the same process, so a saved
    // Standard still has to be applied when the run before left HighContrast in place.
    const Id id = saved();
    // A game that never chose a palette loads nothing more than before.
    if (id != Standard || active != Standard)
        apply(id);
}

bool CellPalette::apply(Id id) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The game sheet first: loaded after the palette's cells, it would take their names back.
    cache->addSpriteFramesWithFile(BlockConfig::SPRITE_SHEET);
    // For Standard this names the game sheet again, so both palettes pass through the same filter
    // and checks below.
    const char* sheet = sheetOf(id);
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(sheet);
    // A sheet that is not found becomes an empty map, which leaves found at 0 and takes the same
    // failure exit as a sheet without cells.
    ValueMap cells = path.empty() ? ValueMap{} : files->getValueMapFromFile(path);
    // Only the cells: the game sheet's other frames stay as they were loaded.
    int found = 0;
    if (Value* frames = cells.count("frames") ? &cells["frames"] : nullptr;
        frames && frames->getType() == Value::Type::MAP) {
        ValueMap& byName = frames->asValueMap();
        // Both branches yield the next entry, so the loop must not advance the iterator itself.
        // Map keys are unique, so found can equal COLOUR_COUNT only when every colour has its
        // picture.
        for (auto it = byName.begin(); it != byName.end();)
            it = isCellFrame(it->first) ? (++found, std::next(it)) : byName.erase(it);
    }
    if (found != BlockConfig::COLOUR_COUNT) {
        log("CellPalette: %s holds %d of the %d cell pictures; the cells keep their palette", sheet, found,
            BlockConfig::COLOUR_COUNT);
        return false;
    }
    // The load below hands back no result, so the cached frame of colour 1 serves as the sign: if
    // the cache still returns the same object afterwards, the new cells count as not loaded.
    const SpriteFrame* before = cache->getSpriteFrameByName(BlockConfig::colourFrameName(1));
    cache->addSpriteFramesWithDictionary(cells, path);
    if (cache->getSpriteFrameByName(BlockConfig::colourFrameName(1)) == before) {
        log("CellPalette: the cells of %s could not be loaded; the cells keep their palette", sheet);
        return false;
    }
    active = id;
    // Has to follow the assignment, because it picks its sheet by `active`. A missing board sheet
    // is only logged there, and apply still succeeds.
    loadBoardSheet();
    return true;
}

void CellPalette::loadBoardSheet() {
    const char* sheet = active == HighContrast ? HIGH_CONTRAST_BOARD_SHEET : BOARD_SHEET;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(sheet);
    const ValueMap frames = path.empty() ? ValueMap{} : files->getValueMapFromFile(path);
    if (frames.empty()) {
        log("CellPalette: the board sheet %s is missing; the board draws its pictures one texture each",
            sheet);
        return;
    }
    // Read again each time: the other palette's sheet may have taken the tray slot's name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(frames, path);
}

bool CellPalette::choose(Id id, Node* root) {
    if (!apply(id))
        return false;
    UserDefault* settings = UserDefault::getInstance();
    settings->setIntegerForKey(SETTINGS_KEY, id);
    settings->flush();
    refresh(root);
    return true;
}

void CellPalette::refresh(Node* root) {
    auto showAgain = [](Node* node) {
        if (auto* cell = dynamic_cast<BlockUnit*>(node)) {
            cell->showPictureAgain();
        } else if (auto* board = dynamic_cast<PlayCoreLayer*>(node)) {
            if (Sprite* ground = board->getSprite("checkerBoard_bg_effect"))
                ground->setTexture(boardBackground());
            if (Sprite* grid = board->getSprite("checkerBoard_effect"))
                grid->setTexture(boardGrid());
            // The path is the same for both palettes, but each board sheet frames the slot under
            // that name, so the sprites are given it again after the sheet has changed.
            for (const char* slot : {"blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"})
                if (Sprite* sprite = board->getSprite(slot))
                    sprite->setTexture(TRAY_SLOT);
        } else if (auto* play = dynamic_cast<PlayScene*>(node)) {
            play->cacheBurstTextures();
        }
    };
    forEachNode(root, showAgain);
    // The hints and the shadow cell are off the scene between their uses. Once the engine is
    // detached its pointers refer to a finished board and are not followed.
    GameEngine* engine = GameEngine::getInstance();
    if (!engine->getLayer())
        return;
    for (Block* piece : engine->trayBlocks) forEachNode(piece, showAgain);
    for (Block* hint : engine->hintBlocks) forEachNode(hint, showAgain);
    forEachNode(engine->shadowUnit, showAgain);
}

std::string CellPalette::particleTexturePath(int colour) {
    // The digits are joined as text, not added: colour 3 gives "33", and so res/images/33.png or,
    // in high contrast, res/images/33_hc.png.
    const std::string twice = std::to_string(colour) + std::to_string(colour);
    return "res/images/" + twice + (active == HighContrast ? "_hc.png" : ".png");
}

const char* CellPalette::boardBackground() {
    return active == HighContrast ? "res/images/board_bg_hc.png" : "res/images/board_bg.png";
}

const char* CellPalette::boardGrid() {
    return active == HighContrast ? "res/images/board_grid_hc.png" : "res/images/board_grid.png";
}
