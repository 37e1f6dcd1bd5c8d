// The play scene of the real game (GameApplication in the headless runtime, null renderer):
// one frame with all 160 clearing-effect systems busy, and the heap allocations of a four-line
// clear, an idle frame and a frame of a drag, counted by the shared allocation counter. The
// goal for all of them is none: everything a clear shows is made when the scene is set up, and
// an idle frame never calls malloc.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "AllocationCounter.h"
#include "Block.h"
#include "BlockUnit.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "PlayScene.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"

namespace {

// A saved game in play on an empty board, so start-up goes straight to play (no tutorial).
constexpr const char* kSavedGame =
    "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":false,\"_scoreBest\":500,\"_score\":0,"
    "\"_scoreCurrent\":0,\"_level\":0,\"isOver\":false},\"blocks\":[{\"index\":0,\"indexBlock\":1,\"color\":"
    "2},"
    "{\"index\":1,\"indexBlock\":2,\"color\":3},{\"index\":2,\"indexBlock\":4,\"color\":4}],"
    "\"indexes\":[],\"boards\":[]}";

// The whole game started as on a phone, run on to the play scene.
class PlayWorld {
public:
    PlayWorld() {
        vt::Log::setQuiet(true);
        vt::Random::seed(7);
        const std::filesystem::path root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        dataDir_ = root / ("vantrel-screens-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        vt::FileUtils* files = vt::FileUtils::getInstance();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        files->setWritablePath(dataDir_.string());
        files->writeStringToFile(kSavedGame, files->getWritablePath() + "game.json");
        runtime_ = std::make_unique<vt::HeadlessRuntime>(app_, vt::Size(640, 1136));
        runtime_->launch();
        for (int i = 0; i < 400 && !scene(); ++i) runtime_->stepFrame();
        // Past the one-time set-ups of the first seconds (the motion blur is prepared after 1 s).
        for (int i = 0; i < 90; ++i) runtime_->stepFrame();
        engine = GameEngine::getInstance();
        engine->idleWipeOn = false;
    }
    ~PlayWorld() {
        // The engine outlives this world: it lets go of the board before the scene goes.
        engine->setLayer(nullptr);
        engine->cleanGame();
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    PlayScene* scene() const {
        return dynamic_cast<PlayScene*>(vt::Director::getInstance()->getRunningScene());
    }
    void frame() { runtime_->stepFrame(); }
    vt::HeadlessRuntime& runtime() { return *runtime_; }
    vt::NullRenderer& renderer() { return *runtime_->getNullRenderer(); }

    bool allBusy() const {
        for (const auto& pool : scene()->particlePools) {
            for (const vt::ParticleSystem* s : pool) {
                if (s->isIdle())
                    return false;
            }
        }
        return true;
    }
    bool allIdle() const {
        for (const auto& pool : scene()->particlePools) {
            for (const vt::ParticleSystem* s : pool) {
                if (!s->isIdle())
                    return false;
            }
        }
        return true;
    }
    // Bursts over the board until every pooled system is busy.
    void fillPools() {
        static char text[] = "3_30500600";
        for (int i = 0; i < 40 && !allBusy(); ++i) {
            vt::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_play_elimination",
                                                                                   text);
        }
    }
    int liveParticles() const {
        int n = 0;
        for (const auto& pool : scene()->particlePools) {
            for (const vt::ParticleSystem* s : pool) n += s->getParticleCount();
        }
        return n;
    }

    // Rows 0 and 1 and columns 0 and 1 full but for their 2 × 2 corner, and a square in slot 0:
    // dropping it at index 0 clears four lines (28 cells).
    Block* setUpFourLineClear() {
        engine->cleanGameDataAndUI();
        engine->getNewBlocks();
        engine->changeToState(GameEngine::Play);
        PlayCoreLayer* layer = engine->getLayer();
        for (int i = 0; i < 64; ++i) {
            const int row = i / 8, column = i % 8;
            const bool corner = row < 2 && column < 2;
            if (corner || (row >= 2 && column >= 2))
                continue;
            BlockUnit* cell = BlockUnit::create();
            cell->initUnit(1 + i % 7);
            cell->row = row;
            cell->col = column;
            cell->setAnchorPoint({0.5f, 0.5f});
            cell->setPosition(engine->cellCentre(row, column));
            layer->addChild(cell, 10);
            engine->boardUnits[i] = cell;
            engine->boardIndexes[i] = engine->previewIndexes[i] = 1;
        }
        if (engine->trayBlocks[0])
            engine->trayBlocks[0]->removeFromParent();
        Block* square = Block::create();
        square->initBlock2(9, 4);
        square->setScale(0.42f);
        square->setPosition(engine->traySlotPosition(0));
        layer->addChild(square, 10);
        engine->trayBlocks[0] = square;
        for (int i = 0; i < 3; ++i) frame();  // settle
        return square;
    }

    GameEngine* engine = nullptr;

private:
    GameApplication app_;
    std::unique_ptr<vt::HeadlessRuntime> runtime_;
    std::filesystem::path dataDir_;
};

void BM_PlayFrameAllBurstsBusy(benchmark::State& state) {
    PlayWorld world;
    if (!world.scene()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    double particles = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        if (!world.allBusy()) {
            state.PauseTiming();
            world.fillPools();
            state.ResumeTiming();
        }
        const std::uint64_t before = vt::AllocationCounter::total();
        world.frame();
        allocations += vt::AllocationCounter::total() - before;
        particles += world.liveParticles();
    }
    state.counters["particles"] = particles / double(state.iterations());
    state.counters["quads"] = double(world.renderer().quadsLastFrame());
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_PlayFrameAllBurstsBusy)->Unit(benchmark::kMicrosecond);

// One iteration: the placement that clears four lines and every frame until the engine is back
// in Play. Counted apart: the placement (scores and the save of the game) and the clear itself.
void BM_FourLineClear(benchmark::State& state) {
    PlayWorld world;
    if (!world.scene()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    std::uint64_t placementAllocs = 0, clearAllocs = 0, frames = 0, bursts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 120 && !world.allIdle(); ++i) world.frame();
        Block* square = world.setUpFourLineClear();
        state.ResumeTiming();

        std::uint64_t before = vt::AllocationCounter::total();
        if (!world.engine->dropBlock(0, square)) {
            state.SkipWithError("the square did not fit");
            return;
        }
        placementAllocs += vt::AllocationCounter::total() - before;

        before = vt::AllocationCounter::total();
        while (world.engine->getGameState() != GameEngine::Play && frames < 1'000'000) {
            world.frame();
            ++frames;
        }
        clearAllocs += vt::AllocationCounter::total() - before;
        for (const auto& pool : world.scene()->particlePools) {
            for (const vt::ParticleSystem* s : pool) bursts += !s->isIdle();
        }
    }
    const double n = double(state.iterations());
    state.counters["allocs/placement"] = double(placementAllocs) / n;
    state.counters["allocs/clear"] = double(clearAllocs) / n;
    state.counters["frames"] = double(frames) / n;
    state.counters["busyAtEnd"] = double(bursts) / n;
}
BENCHMARK(BM_FourLineClear)->Unit(benchmark::kMillisecond);

// Play with nothing happening: no touch, no effect running.
void BM_IdlePlayFrame(benchmark::State& state) {
    PlayWorld world;
    if (!world.scene()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    for (int i = 0; i < 120 && !world.allIdle(); ++i) world.frame();
    if (world.engine->getGameState() != GameEngine::Play) {
        state.SkipWithError("the engine is not in Play");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = vt::AllocationCounter::total();
        world.frame();
        allocations += vt::AllocationCounter::total() - before;
    }
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_IdlePlayFrame)->Unit(benchmark::kMicrosecond);

// A tray piece held over the board: each iteration moves the finger and steps one frame (the
// preview of where the piece would land follows it).
void BM_DragFrame(benchmark::State& state) {
    PlayWorld world;
    if (!world.scene()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    for (int i = 0; i < 120 && !world.allIdle(); ++i) world.frame();
    PlayCoreLayer* layer = world.engine->getLayer();
    const vt::Vec2 start = world.engine->traySlotPosition(0);
    world.runtime().touchDown(1, start);
    world.frame();
    // Up to the middle of the board; the lift keeps the piece above the finger.
    const vt::Vec2 over = world.engine->cellCentre(3, 3);
    for (int i = 1; i <= 20; ++i) {
        world.runtime().touchMove(1, start + (over - start) * (float(i) / 20));
        world.frame();
    }
    if (!layer->isDraggingPiece()) {
        state.SkipWithError("no piece was picked up");
        return;
    }
    std::uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth across two cells, so the preview changes now and then.
        const float dx = float((step++ % 40) < 20 ? step % 20 : 20 - step % 20) * 3.0f;
        const std::uint64_t before = vt::AllocationCounter::total();
        world.runtime().touchMove(1, over + vt::Vec2(dx, 0));
        world.frame();
        allocations += vt::AllocationCounter::total() - before;
    }
    const bool stillDragging = layer->isDraggingPiece();
    world.runtime().touchCancel(1, over);
    world.frame();
    if (!stillDragging)
        state.SkipWithError("the drag ended early");
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// The play scene's own part of a clear: one burst from the event's text, without the dispatch.
void BM_BurstHandler(benchmark::State& state) {
    PlayWorld world;
    if (!world.scene()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    static char text[] = "4_1234567";
    vt::EventCustom event("event_play_elimination");
    event.setUserData(text);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = vt::AllocationCounter::total();
        world.scene()->onEventPlayElimination(&event);
        allocations += vt::AllocationCounter::total() - before;
        if (world.allBusy()) {
            state.PauseTiming();
            for (int i = 0; i < 120 && !world.allIdle(); ++i) world.frame();
            state.ResumeTiming();
        }
    }
    state.counters["allocs/burst"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_BurstHandler)->Unit(benchmark::kMicrosecond);

}  // namespace
