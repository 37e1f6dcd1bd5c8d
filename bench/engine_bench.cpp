// The rules engine's hot paths: a frame in Play, the tray check, a placement that clears two
// lines, and the save that runs at every placement (on the real disk, fsync included; and what
// it costs the main thread once the background writer takes the write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "app/Application.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"

namespace {

class BareApp : public vt::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A headless runtime with the engine attached to a board layer on a running scene.
class EngineWorld {
public:
    explicit EngineWorld(const std::filesystem::path& dataDir) : runtime_(app_, {640, 1136}) {
        vt::Log::setQuiet(true);
        vt::Random::seed(42);
        runtime_.getView()->setDesignResolutionSize(640, 1136, vt::ResolutionPolicy::FIXED_WIDTH);
        runtime_.launch();
        vt::FileUtils::getInstance()->setWritablePath(dataDir.string());
        vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        engine = GameEngine::getInstance();
        scene = vt::Scene::create();
        layer = PlayCoreLayer::create();
        scene->addChild(layer);
        vt::Director::getInstance()->runWithScene(scene);
        runtime_.stepFrame();
        engine->setLayer(layer);
        reset();
    }
    ~EngineWorld() {
        reset();
        engine->setLayer(nullptr);
    }

    void reset() {
        engine->state = GameEngine::Play;
        engine->cleanGameDataAndUI();
        engine->idleWipeOn = false;
        runtime_.stepFrame();
    }
    void cell(int index, int colour = 2) {
        BlockUnit* c = BlockUnit::create();
        c->initUnit(colour);
        c->row = index / 8;
        c->col = index % 8;
        c->setPosition(engine->cellCentre(c->row, c->col));
        layer->addChild(c, 10);
        engine->boardUnits[index] = c;
        engine->boardIndexes[index] = engine->previewIndexes[index] = 1;
    }
    Block* piece(int slot, int shape) {
        Block* p = Block::create();
        p->initBlock2(shape, 3);
        p->setScale(0.42f);
        p->setPosition(engine->traySlotPosition(slot));
        layer->addChild(p, 10);
        engine->trayBlocks[slot] = p;
        return p;
    }
    // The lower half filled but for one cell per row (no full line), plus four cells of row 4;
    // three big pieces that fit only in the upper half, so every check scans far.
    void halfFullWithFullTray() {
        reset();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (c != r)
                    cell(r * 8 + c);
            }
        }
        for (int c = 0; c < 4; ++c) cell(32 + c);
        piece(0, 24);
        piece(1, 30);
        piece(2, 25);
    }
    void frame() {
        engine->doUpdate(vt::HeadlessRuntime::FRAME_SECONDS);
        runtime_.stepFrame();
    }

    GameEngine* engine = nullptr;
    vt::Scene* scene = nullptr;
    PlayCoreLayer* layer = nullptr;

private:
    BareApp app_;
    vt::HeadlessRuntime runtime_;
};

std::filesystem::path dataDir(const char* root) {
    auto dir = std::filesystem::path(root) / ("vantrel-engine-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_EngineFrameInPlay(benchmark::State& state) {
    EngineWorld world(dataDir("/dev/shm"));
    world.halfFullWithFullTray();
    for (auto _ : state) world.engine->doUpdate(vt::HeadlessRuntime::FRAME_SECONDS);
    if (world.engine->getGameState() != GameEngine::Play)
        state.SkipWithError("left Play");
}
BENCHMARK(BM_EngineFrameInPlay);

void BM_WholeFrameInPlay(benchmark::State& state) {
    EngineWorld world(dataDir("/dev/shm"));
    world.halfFullWithFullTray();
    for (auto _ : state) world.frame();
    if (world.engine->getGameState() != GameEngine::Play)
        state.SkipWithError("left Play");
}
BENCHMARK(BM_WholeFrameInPlay);

void BM_CheckBlocks(benchmark::State& state) {
    EngineWorld world(dataDir("/dev/shm"));
    world.halfFullWithFullTray();
    for (auto _ : state) world.engine->checkBlocks();
}
BENCHMARK(BM_CheckBlocks);

void BM_PlacementWithDoubleClear(benchmark::State& state) {
    EngineWorld world(dataDir(state.range(0) ? "/dev/shm" : std::filesystem::temp_directory_path().c_str()));
    int placements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        for (int i = 1; i < 8; ++i) {
            world.cell(i);
            world.cell(i * 8);
        }
        Block* single = world.piece(0, 0);
        world.piece(1, 9);
        // As in play, the board before each placement differs from the last one saved.
        world.engine->_score = ++placements;
        state.ResumeTiming();
        world.engine->dropBlock(0, single);
        benchmark::DoNotOptimize(world.engine->_score);
    }
}
// Wall time: on disk the cost is waiting for the flush, not the CPU.
BENCHMARK(BM_PlacementWithDoubleClear)->Arg(0)->Arg(1)->ArgName("ramdisk")->UseRealTime()->Iterations(1000);

void BM_Save(benchmark::State& state) {
    EngineWorld world(dataDir(state.range(0) ? "/dev/shm" : std::filesystem::temp_directory_path().c_str()));
    world.halfFullWithFullTray();
    for (auto _ : state) {
        // A changed score each time, so every save really goes to disk.
        ++world.engine->_score;
        benchmark::DoNotOptimize(world.engine->saveGameConfig());
    }
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgName("ramdisk")->UseRealTime()->Iterations(1000);

// What a save costs the main thread once the writer runs: the document is made and handed over;
// the write, fsync and rename are waited for outside the measured time.
void BM_SaveHandedToWriter(benchmark::State& state) {
    EngineWorld world(dataDir(state.range(0) ? "/dev/shm" : std::filesystem::temp_directory_path().c_str()));
    world.halfFullWithFullTray();
    vt::FileWriter* writer = vt::FileWriter::getInstance();
    writer->start();
    for (auto _ : state) {
        ++world.engine->_score;
        benchmark::DoNotOptimize(world.engine->saveGameConfig());
        state.PauseTiming();
        writer->flush();
        state.ResumeTiming();
    }
    writer->stop();
}
BENCHMARK(BM_SaveHandedToWriter)->Arg(0)->Arg(1)->ArgName("ramdisk")->UseRealTime()->Iterations(1000);

void BM_SaveUnchanged(benchmark::State& state) {
    EngineWorld world(dataDir(std::filesystem::temp_directory_path().c_str()));
    world.halfFullWithFullTray();
    world.engine->saveGameConfig();
    for (auto _ : state) benchmark::DoNotOptimize(world.engine->saveGameConfig());
}
BENCHMARK(BM_SaveUnchanged);

void BM_SerializeOnly(benchmark::State& state) {
    EngineWorld world(dataDir("/dev/shm"));
    world.halfFullWithFullTray();
    for (auto _ : state) benchmark::DoNotOptimize(world.engine->serializeGameConfig());
}
BENCHMARK(BM_SerializeOnly);

}  // namespace
