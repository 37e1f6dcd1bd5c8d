// Feeds arbitrary bytes to the tutorial as its three lesson boards: the engine, attached to a
// board layer, enters a lesson, runs it for a few frames, places the first tray piece that fits
// and lets its lines go, and must neither crash nor leave its tables out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "FuzzSupport.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "scene/ActionManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {
PlayCoreLayer* layer = nullptr;

void resetEngine(GameEngine* e) {
    e->state = GameEngine::Play;
    e->cleanGameDataAndUI();
    e->state = GameEngine::None;
    e->isNew = e->isOver = e->isSaveGame = e->mute = e->paused = false;
    e->_scoreBest = 0;
    Block::scriptedCursor = 27;
    // Lesson gestures repeat forever and a clear leaves its score float, shake and the cracking
    // cells running: stopped, the fixture is as it was made and a run holds nothing past its end
    // that the next one would drop (libFuzzer's leak check runs after runs that end with more
    // allocated than before; a scan of the whole heap per run is most of a run's time).
    vt::Director::getInstance()->getActionManager()->removeAllActions();
    // The recorder lists every sound asked for; one run's list is all a run may add.
    fuzz::runtime().getAudio().clear();
    for (vt::Sprite* widget : {e->guideFinger, e->guideTips[0], e->guideTips[1], e->guideTips[2],
                               e->guideImages[0], e->guideImages[1], e->guideImages[2]}) {
        if (widget)
            widget->setVisible(false);
    }
}

void checkTables(const GameEngine* e) {
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        if (e->boardIndexes[i] != 0 && e->boardIndexes[i] != 1)
            std::abort();
        const BlockUnit* cell = e->boardUnits[i];
        if (cell && BoardGrid::indexOf(cell->row, cell->col) != i)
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
    fuzz::preloadTextures();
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
    // building its pictures and labels again (they do not depend on the board). A lesson file
    // from the resources goes straight to applyGameConfig, so the bytes are handed over in memory.
    const int lesson = static_cast<int>(size % 3);
    const GameEngine::State states[] = {GameEngine::Guide1, GameEngine::Guide2, GameEngine::Guide3};
    GameEngine* engine = GameEngine::getInstance();
    engine->cleanGameDataAndUI();
    engine->applyGameConfig(std::string(reinterpret_cast<const char*>(data), size));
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
