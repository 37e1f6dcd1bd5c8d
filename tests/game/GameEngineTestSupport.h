#pragma once
// Shared set-up of the engine tests: a headless runtime with a bare board layer attached to the
// engine, a controllable wall clock, a temporary writable directory, and board helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "app/Application.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace enginetest {

class BareApp : public vt::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

inline long& fakeNow() {
    static long t = 1'700'000'000;
    return t;
}

// Puts the process-wide engine back to a fresh, detached state.
inline void resetEngine(GameEngine* e) {
    // Play or later, so initData also switches the buffer off.
    e->state = GameEngine::Play;
    e->cleanGameDataAndUI();
    e->state = GameEngine::None;
    e->setLayer(nullptr);
    e->isNew = false;
    e->isOver = false;
    e->isSaveGame = false;
    e->mute = false;
    e->paused = false;
    e->_scoreBest = 0;
    e->dealMode = 1;
    e->idleWipeOn = false;
    e->idleWipeTime = 0;
    e->offsetX = 0;
    e->shadowUnit = nullptr;
    e->lastUnitRow = 0;
    e->lastUnitColumn = 0;
    e->labelsShifted = false;
    e->_maxEliminationDelay = 0;
    e->setSaveObserver(nullptr);
    e->setStateObserver(nullptr);
    // The next use reads the statistics of the test's own data folder.
    e->stats.reload();
    // Weighted dealing unless a test asks for the first-launch sequence.
    Block::scriptedCursor = 27;
}

class EngineTest : public testing::Test {
public:
    // Suite and test name, usable in file names.
    static std::string testName() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        return name;
    }

protected:
    static constexpr float FRAME = vt::HeadlessRuntime::FRAME_SECONDS;

    explicit EngineTest(vt::Size frameSize = {640, 1136}) : frameSize_(frameSize) {}

    void SetUp() override {
        vt::Log::setQuiet(true);
        vt::Random::seed(20261222);
        runtime = std::make_unique<vt::HeadlessRuntime>(app, frameSize_);
        runtime->getView()->setDesignResolutionSize(640, 1136, vt::ResolutionPolicy::FIXED_WIDTH);
        runtime->launch();

        dataDir = storageRoot() / ("vantrel-engine-" + std::to_string(::getpid()) + "-" + testName());
        std::filesystem::remove_all(dataDir);
        vt::FileUtils::getInstance()->setWritablePath(dataDir.string());
        vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);

        fakeNow() = 1'700'000'000;
        GameEngine::setWallClock([] { return fakeNow(); });
        engine = GameEngine::getInstance();
        resetEngine(engine);
        // Board rectangles follow the frame class of this test's view.
        engine->initBoardsIndexes();

        scene = vt::Scene::create();
        layer = PlayCoreLayer::create();
        scene->addChild(layer);
        vt::Director::getInstance()->runWithScene(scene);
        runtime->stepFrame();
        engine->setLayer(layer);
        audio().clear();
    }

    void TearDown() override {
        for (auto* l : listeners) vt::Director::getInstance()->getEventDispatcher()->removeEventListener(l);
        listeners.clear();
        resetEngine(engine);
        GameEngine::setWallClock(nullptr);
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Saves land in RAM (fsync is free there) unless a test is about the disk itself.
    virtual bool savesOnDisk() const { return false; }
    std::filesystem::path storageRoot() const {
        std::error_code ec;
        if (!savesOnDisk() && std::filesystem::is_directory("/dev/shm", ec))
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    // One frame as the play scene runs it: the engine's step, then the director's frame.
    void frame(float dt = FRAME) {
        engine->doUpdate(dt);
        runtime->stepFrame();
    }
    void frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // Play without its enter operation (which would deal a tray).
    void enterPlay() { engine->state = GameEngine::Play; }

    vt::RecordingAudioEngine& audio() { return runtime->getAudio(); }

    // Files of the effects played since the last clear, in order.
    std::vector<std::string> effects() {
        std::vector<std::string> files;
        for (const auto& r : audio().requests()) {
            if (r.kind == vt::RecordingAudioEngine::Request::Kind::PLAY_EFFECT)
                files.emplace_back(r.file);
        }
        return files;
    }
    int countEffect(const std::string& file) {
        int n = 0;
        for (const auto& f : effects()) n += f == file;
        return n;
    }

    // Records every dispatch of a custom event with its text (or "<null>").
    std::vector<std::string>& listen(const std::string& name) {
        auto& seen = events[name];
        listeners.push_back(vt::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [&seen](vt::EventCustom* e) {
                seen.push_back(e->getUserData() ? static_cast<const char*>(e->getUserData()) : "<null>");
            }));
        return seen;
    }

    // A board cell as dropBlock makes it.
    BlockUnit* putCell(int index, int colour = 2) {
        BlockUnit* cell = BlockUnit::create();
        cell->initUnit(colour);
        cell->row = BoardGrid::rowOf(index);
        cell->col = BoardGrid::columnOf(index);
        cell->setAnchorPoint({0.5f, 0.5f});
        cell->setPosition(engine->cellCentre(cell->row, cell->col));
        layer->addChild(cell, 10);
        engine->boardUnits[index] = cell;
        engine->boardIndexes[index] = 1;
        engine->previewIndexes[index] = 1;
        return cell;
    }
    // Fills every listed index that is still empty.
    void fill(const std::vector<int>& indexes, int colour = 2) {
        for (int i : indexes) {
            if (!engine->boardUnits[i])
                putCell(i, colour);
        }
    }
    static std::vector<int> rowIndexes(int r) {
        std::vector<int> v;
        for (int c = 0; c < BoardGrid::SIDE; ++c) v.push_back(BoardGrid::indexOf(r, c));
        return v;
    }
    static std::vector<int> columnIndexes(int c) {
        std::vector<int> v;
        for (int r = 0; r < BoardGrid::SIDE; ++r) v.push_back(BoardGrid::indexOf(r, c));
        return v;
    }
    // Board indexes a piece of `shape` would cover at `index`.
    static std::set<int> coveredBy(int shape, int index) {
        std::set<int> out;
        for (int j = 0; j < 25; ++j) {
            if (BLOCK_SHAPES[shape][j])
                out.insert(BoardGrid::cellIndex(index, std::pair{j / 5, j % 5}));
        }
        return out;
    }

    // A built piece kept alive by the layer, placed in a tray slot with its hint copy.
    Block* trayPiece(int slot, int shape, int colour = 3) {
        Block* piece = Block::create();
        piece->initBlock2(shape, colour);
        piece->setScale(0.42f);
        piece->setPosition(engine->traySlotPosition(slot));
        piece->homePosition = piece->getPosition();
        layer->addChild(piece, 10);
        Block* hint = Block::create();
        hint->initBlock2(shape, colour);
        hint->setHintState();
        hint->setVisible(false);
        layer->addChild(hint, 10);
        engine->trayBlocks[slot] = piece;
        engine->hintBlocks[slot] = hint;
        return piece;
    }

    // What the board layer does around dropBlock: the piece leaves the layer after the drop.
    bool drop(int index, Block* piece) {
        Block* hint = nullptr;
        for (int n = 0; n < 3; ++n) {
            if (engine->trayBlocks[n] == piece)
                hint = engine->hintBlocks[n];
        }
        vt::RefPtr<Block> keep(piece);
        const bool placed = engine->dropBlock(index, piece);
        if (placed) {
            piece->removeFromParent();
            if (hint)
                hint->removeFromParent();
        }
        return placed;
    }

    // The three board tables describe the same board.
    ::testing::AssertionResult tablesAgree() {
        for (int i = 0; i < 64; ++i) {
            const BlockUnit* cell = engine->boardUnits[i];
            if ((cell != nullptr) != (engine->boardIndexes[i] == 1))
                return ::testing::AssertionFailure()
                       << "index " << i << ": cell " << cell << " occupancy " << engine->boardIndexes[i];
            if (engine->previewIndexes[i] != engine->boardIndexes[i])
                return ::testing::AssertionFailure() << "index " << i << ": preview differs";
            if (cell && cell->getBoardIndex() != i)
                return ::testing::AssertionFailure()
                       << "index " << i << ": cell says " << cell->row << "," << cell->col;
            if (cell && cell->getParent() != layer)
                return ::testing::AssertionFailure() << "index " << i << ": cell not on the layer";
        }
        return ::testing::AssertionSuccess();
    }

    BareApp app;
    vt::Size frameSize_;
    std::unique_ptr<vt::HeadlessRuntime> runtime;
    std::filesystem::path dataDir;
    GameEngine* engine = nullptr;
    vt::Scene* scene = nullptr;
    PlayCoreLayer* layer = nullptr;
    std::map<std::string, std::vector<std::string>> events;
    std::vector<vt::EventListenerCustom*> listeners;
};

}  // namespace enginetest
