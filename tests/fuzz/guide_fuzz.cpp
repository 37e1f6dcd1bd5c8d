// Feeds arbitrary bytes to the tutorial as its three lesson boards: the engine, attached to a
// board layer, enters each lesson, runs it for a while and gets a drag from the tray, and must
// neither crash nor leave its tables out of range.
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
    for (int i = 0; i < n; ++i) {
        e->doUpdate(vt::HeadlessRuntime::FRAME_SECONDS);
        fuzz::runtime().stepFrame();
        checkTables(e);
    }
}

// A drag from the middle tray slot to the middle of the board, as a learner would try.
void dragFromTray(GameEngine* e) {
    vt::HeadlessRuntime& rt = fuzz::runtime();
    const vt::Vec2 from = e->traySlotPosition(1);
    const vt::Vec2 to = e->cellCentre(4, 4);
    rt.touchDown(0, from);
    for (int i = 1; i <= 8; ++i) {
        rt.touchMove(0, from + (to - from) * (i / 8.0f));
        frames(e, 1);
    }
    rt.touchUp(0, to);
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
    for (const char* name : {"guide1.json", "guide2.json", "guide3.json"}) {
        std::ofstream out(root / "guide" / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GameEngine* engine = GameEngine::getInstance();
    // One lesson per input (by its size), so an execution stays short.
    const GameEngine::State lessons[] = {GameEngine::Guide1, GameEngine::Guide2, GameEngine::Guide3};
    engine->changeToState(lessons[size % 3]);
    checkTables(engine);
    frames(engine, 4);
    dragFromTray(engine);
    frames(engine, 30);
    resetEngine(engine);
    vt::AutoreleasePool::getInstance().clear();
    return 0;
}
