// Feeds arbitrary bytes to the tutorial as its three lesson boards: the engine, attached to a
// board layer, enters a lesson, runs it for a few frames, places the first tray piece that fits
// and lets its lines go, and must neither crash nor leave its tables out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "FuzzSupport.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
std::filesystem::path root;
PlayCoreLayer* layer = nullptr;

void resetEngine(GameEngine* e) {
    e->state = GameEngine::Play;
    e->cleanGameDataAndUI();
    e->state = GameEngine::None;
    e->isNew = e->isOver = e->isSaveGame = e->mute = e->paused = false;
    e->_scoreBest = 0;
    Block::scriptedCursor = 27;
}

void checkTables(const GameEngine* e) {
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        if (e->boardIndexes[i] != 0 && e->boardIndexes[i] != 1)
            std::abort();
        const BlockUnit* cell = e->boardUnits[i];
        if (cell && cell->row * 8 + cell->col != i)
            std::abort();
    }
    for (const Block* piece : e->trayBlocks) {
        if (piece && (piece->shape < 0 || piece->shape > 30))
            std::abort();
    }
}

void frames(GameEngine* e, int n) {
    fuzz::stepFrames(n, [e] {
        checkTables(e);
        e->doUpdate(vt::HeadlessRuntime::FRAME_SECONDS);
    });
    checkTables(e);
}

// The first placement that fits, as the board layer makes it once a dragged piece lands: the
// preview of the lines it completes, then the drop.
void placeFirstFit(GameEngine* e) {
    for (Block* piece : e->trayBlocks) {
        if (!piece)
            continue;
        for (int index = 0; index < GameEngine::BOARD_CELLS; ++index) {
            if (!e->canDropBlock(index, piece))
                continue;
            e->checkIfElimination(index, piece);
            e->dropBlock(index, piece);
            return;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("guide");
    fuzz::runtime();
    // The lesson files live beside the real pictures: a resource root of our own with res/ linked in.
    root = fuzz::scratchDir("guide-root");
    std::error_code ec;
    std::filesystem::create_directories(root / "guide", ec);
    std::filesystem::create_symlink(std::filesystem::path(VANTREL_CONTENT_DIR) / "res", root / "res", ec);
    vt::FileUtils::getInstance()->setResourceRoot(root.string());
    vt::Random::seed(1);

    GameEngine* engine = GameEngine::getInstance();
    resetEngine(engine);
    engine->initBoardsIndexes();
    vt::Scene* scene = vt::Scene::create();
    layer = PlayCoreLayer::create();
    scene->addChild(layer);
    vt::Director::getInstance()->runWithScene(scene);
    fuzz::runtime().stepFrame();
    engine->setLayer(layer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One lesson per input (by its size); the engine enters it as its state does, without
    // building its pictures and labels again (they do not depend on the board).
    const int lesson = static_cast<int>(size % 3);
    const char* files[] = {"guide/guide1.json", "guide/guide2.json", "guide/guide3.json"};
    const GameEngine::State states[] = {GameEngine::Guide1, GameEngine::Guide2, GameEngine::Guide3};
    {
        std::ofstream out(root / files[lesson], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GameEngine* engine = GameEngine::getInstance();
    engine->cleanGameDataAndUI();
    engine->loadGameConfig(files[lesson], true);
    engine->initGuide(lesson + 1);
    engine->state = states[lesson];
    checkTables(engine);
    frames(engine, 2);
    placeFirstFit(engine);
    // The lines it completed crack and go.
    frames(engine, 8);
    resetEngine(engine);
    vt::AutoreleasePool::getInstance().clear();
    return 0;
}
