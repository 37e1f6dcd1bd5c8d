// Feeds arbitrary bytes to the saved-game loader. Whatever it accepts must save again and load
// back to the same document, and the engine's board tables must stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/FileUtils.h"

namespace {
void resetEngine(GameEngine* e) {
    e->state = GameEngine::Play;
    e->cleanGameDataAndUI();
    e->state = GameEngine::None;
    e->isNew = e->isOver = e->isSaveGame = e->mute = false;
    e->_scoreBest = 0;
    vt::AutoreleasePool::getInstance().clear();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::setQuiet(true);
    vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameEngine* engine = GameEngine::getInstance();
    resetEngine(engine);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine->applyGameConfig(text)) {
        for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
            if (engine->boardIndexes[i] != 0 && engine->boardIndexes[i] != 1)
                std::abort();
            const BlockUnit* cell = engine->boardUnits[i];
            if (cell && BoardGrid::indexOf(cell->row, cell->col) != i)
                std::abort();
        }
        for (const Block* piece : engine->trayBlocks) {
            if (piece && (piece->shape < 0 || piece->shape > 30))
                std::abort();
        }
        // What was accepted saves and reloads to the same document.
        const std::string saved = engine->serializeGameConfig();
        resetEngine(engine);
        if (!engine->applyGameConfig(saved))
            std::abort();
        if (engine->serializeGameConfig() != saved)
            std::abort();
    }
    resetEngine(engine);
    return 0;
}
