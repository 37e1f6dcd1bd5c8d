// The real play scene, frame by frame: once a shine or a clear has run once, running it again
// allocates nothing in any frame; and the cells' shines and cracks go to the renderer in one
// batch per picture, above every cell, instead of one batch each between the cells' squares. Saves are
// written on the main thread here unless a test starts the writer, so the frames that save count the
// whole save: the documents, the writer's jobs and the crash-safe write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../WasmSkip.h"
#include "AllocationCounter.h"
#include "Block.h"
#include "BlockUnit.h"
#include "CellPalette.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "GameEngineTestSupport.h"
#include "Layers/PlayCoreLayer.h"
#include "PlayScene.h"
#include "ShakeAction.h"
#include "audio/AudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/TextureCache.h"
#include "scene/ActionManager.h"
#include "scene/Director.h"
#include "scene/Sprite.h"

namespace {

// A game in play on an empty board, so start-up goes straight to play.
constexpr const char* kSavedGame =
    "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":false,\"_scoreBest\":500,\"_score\":0,"
    "\"_scoreCurrent\":0,\"_level\":0,\"isOver\":false},\"blocks\":[{\"index\":0,\"indexBlock\":1,"
    "\"color\":2},{\"index\":1,\"indexBlock\":2,\"color\":3},{\"index\":2,\"indexBlock\":4,\"color\":4}],"
    "\"indexes\":[],\"boards\":[]}";

class SteadyFrames : public testing::Test {
protected:
    void SetUp() override {
        vt::Log::setQuiet(true);
        vt::Random::seed(11);
        dataDir = std::filesystem::temp_directory_path() / ("vantrel-steady-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        vt::FileUtils* files = vt::FileUtils::getInstance();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        files->setWritablePath(dataDir.string());
        files->writeStringToFile(kSavedGame, files->getWritablePath() + "game.json");
        engine = GameEngine::getInstance();
        enginetest::resetEngine(engine);
        runtime = std::make_unique<vt::HeadlessRuntime>(app, vt::Size(640, 1136));
        ASSERT_TRUE(runtime->launch());
        // A launch starts from a fresh engine.
        engine = GameEngine::getInstance();
        for (int i = 0; i < 400 && !playScene(); ++i) runtime->stepFrame();
        ASSERT_NE(playScene(), nullptr);
        // Past the one-time set-ups of the first seconds.
        runtime->stepFrames(90);
        ASSERT_EQ(engine->getGameState(), GameEngine::Play);
        engine->setSaveObserver([this](const std::string&) { saved = true; });
        writerWasStarted = vt::FileWriter::getInstance()->isStarted();
        vt::FileWriter::getInstance()->stop();
    }
    void TearDown() override {
        vt::FileWriter::getInstance()->stop();
        // Later tests in this process start from the standard cells.
        CellPalette::apply(CellPalette::Standard);
        engine->setSaveObserver(nullptr);
        engine->setLayer(nullptr);
        enginetest::resetEngine(engine);
        runtime.reset();
        if (writerWasStarted)
            vt::FileWriter::getInstance()->start();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static PlayScene* playScene() {
        return dynamic_cast<PlayScene*>(vt::Director::getInstance()->getRunningScene());
    }

    // Allocations of one frame (by every thread, or by this one alone); notes a frame that saved.
    long countedFrame() {
        saved = false;
        vt::AllocationCounter counter(threads);
        runtime->stepFrame();
        const long allocations = static_cast<long>(counter.count());
        framesSaved += saved;
        return allocations;
    }

    // A resting board cell at `index`, built as the game builds them.
    void putCell(int index) {
        BlockUnit* cell =
            engine->makeBoardCell(BoardGrid::rowOf(index), BoardGrid::columnOf(index), 1 + index % 7);
        engine->getLayer()->addChild(cell, 10);
        engine->boardUnits[index] = cell;
        engine->boardIndexes[index] = engine->previewIndexes[index] = 1;
    }

    // Rows 0 and 1 and columns 0 and 1 full but for their 2 x 2 corner, and a square in slot 0:
    // dropping it at index 0 clears four lines.
    Block* setUpFourLineClear() {
        engine->cleanGameDataAndUI();
        engine->getNewBlocks();
        engine->changeToState(GameEngine::Play);
        PlayCoreLayer* layer = engine->getLayer();
        for (int i = 0; i < 64; ++i) {
            const int row = BoardGrid::rowOf(i), column = BoardGrid::columnOf(i);
            if ((row < 2 && column < 2) || (row >= 2 && column >= 2))
                continue;
            // From the cells earlier clears gave back.
            putCell(i);
        }
        if (engine->trayBlocks[0])
            engine->trayBlocks[0]->removeFromParent();
        Block* square = Block::create();
        square->initBlock2(9, 4);
        square->setPosition(engine->traySlotPosition(0));
        layer->addChild(square, 10);
        engine->trayBlocks[0] = square;
        runtime->stepFrames(3);
        return square;
    }

    // Drops the square and steps until the engine is back in Play; the most the landing or any
    // frame of the clear allocated (the save at its end and the sounds included), and how many
    // frames it took.
    long fourLineClear(int& frames) {
        Block* square = setUpFourLineClear();
        saved = false;
        long landing = 0;
        {
            vt::AllocationCounter counter(threads);
            const bool fits = engine->dropBlock(0, square);
            landing = static_cast<long>(counter.count());
            if (!fits) {
                ADD_FAILURE() << "the square did not fit";
                return -1;
            }
        }
        EXPECT_FALSE(saved) << "a landing that clears saves once the clear is over";
        EXPECT_EQ(engine->getGameState(), GameEngine::Elimination);
        long most = landing;
        framesSaved = 0;
        for (frames = 0; engine->getGameState() != GameEngine::Play && frames < 600; ++frames)
            most = std::max(most, countedFrame());
        EXPECT_EQ(engine->getGameState(), GameEngine::Play);
        EXPECT_GT(framesSaved, 0) << "the end of the clear saves the game";
        return most;
    }

    // What the last frame's batches say about the cells' overlays.
    struct Batches {
        std::size_t all = 0;
        std::size_t shines = 0;  // additive: the shine
        std::size_t cracks = 0;  // multiplied into the square: the cracks
        bool squareAfterOverlay = false;
    };
    Batches lastFrameBatches() const {
        Batches b;
        const vt::Texture2D* squares = nullptr;
        for (BlockUnit* cell : engine->boardUnits) {
            if (cell && cell->mainSprite)
                squares = cell->mainSprite->getTexture();
        }
        bool overlaySeen = false;
        for (const vt::NullRenderer::Batch& batch : runtime->getNullRenderer()->batches()) {
            ++b.all;
            const bool shine = batch.blend == vt::BlendFunc{vt::blend::ONE, vt::blend::ONE};
            const bool crack = batch.blend == vt::BlendFunc{vt::blend::DST_COLOR, vt::blend::ONE};
            b.shines += shine;
            b.cracks += crack;
            overlaySeen = overlaySeen || shine || crack;
            if (overlaySeen && squares && batch.texture == squares && !shine && !crack)
                b.squareAfterOverlay = true;
        }
        return b;
    }
    // Board cells that show a crack, and how many pictures they use between them (a picture is
    // a texture and the rectangle of it the sprite shows).
    std::size_t crackPicturesShown() const {
        std::vector<std::pair<const vt::Texture2D*, vt::Vec2>> seen;
        for (BlockUnit* cell : engine->boardUnits) {
            if (!cell || !cell->isVisible() || !cell->crackSprite || !cell->crackSprite->isVisible())
                continue;
            const std::pair<const vt::Texture2D*, vt::Vec2> picture{
                cell->crackSprite->getTexture(), cell->crackSprite->getTextureRect().origin};
            if (std::find(seen.begin(), seen.end(), picture) == seen.end())
                seen.push_back(picture);
        }
        return seen.size();
    }

    GameApplication app;
    std::unique_ptr<vt::HeadlessRuntime> runtime;
    GameEngine* engine = nullptr;
    std::filesystem::path dataDir;
    bool saved = false;
    int framesSaved = 0;
    bool writerWasStarted = false;
    vt::AllocationCounter::Threads threads = vt::AllocationCounter::Threads::All;
};

TEST_F(SteadyFrames, ASecondShineAllocatesNothingInAnyFrame) {
    // A cell on every diagonal, so the whole sweep runs, and room for the tray's pieces.
    int frames = 0;
    fourLineClear(frames);
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56, 36}) {
        if (engine->boardUnits[i])
            continue;
        putCell(i);
    }
    engine->idleWipeOn = true;
    engine->idleWipeTime = 0;
    // The first shine (after 5 s of rest) builds what every later one runs again.
    auto shining = [&] {
        for (BlockUnit* cell : engine->boardUnits) {
            if (cell && cell->getState() == BlockUnit::Wipe)
                return true;
        }
        return false;
    };
    int i = 0;
    for (; i < 400 && !shining(); ++i) runtime->stepFrame();
    ASSERT_TRUE(shining()) << "no shine after " << i << " frames of rest";
    while (shining()) runtime->stepFrame();

    // The next one, from the rest before it to the end of its sweep.
    long most = 0;
    bool shone = false;
    for (i = 0; i < 700 && !(shone && !shining()); ++i) {
        most = std::max(most, countedFrame());
        shone = shone || shining();
    }
    ASSERT_TRUE(shone);
    EXPECT_EQ(most, 0) << "the most allocations of one frame of the second shine";
}

TEST_F(SteadyFrames, ASecondFourLineClearAllocatesNothingInAnyFrame) {
    int frames = 0;
    fourLineClear(frames);
    ASSERT_GT(frames, 10);
    runtime->stepFrames(60);  // the shake and the bursts are over
    EXPECT_EQ(fourLineClear(frames), 0) << "the most allocations of one frame of the second clear";
    ASSERT_GT(frames, 10);
}

// As the game runs: the writer's thread writes the files, and the main thread's part of the
// second clear (the saves at its end handed over, the settings with them) allocates nothing.
TEST_F(SteadyFrames, ASecondFourLineClearAllocatesNothingOnTheMainThreadWithTheWriterRunning) {
    VANTREL_SKIP_ON_WASM("threads");
    vt::FileWriter::getInstance()->start();
    threads = vt::AllocationCounter::Threads::This;
    int frames = 0;
    fourLineClear(frames);
    runtime->stepFrames(60);
    EXPECT_EQ(fourLineClear(frames), 0) << "the most allocations of one frame of the second clear";
    vt::FileWriter::getInstance()->flush();
    // The files hold what the game last handed over.
    EXPECT_EQ(vt::FileUtils::getInstance()->getStringFromFile((dataDir / "game.json").string()),
              engine->serializeGameConfig());
}

// A landing that clears nothing saves the board at once; with the cells of earlier clears kept
// for it, neither the landing nor a save of its board alone allocates.
TEST_F(SteadyFrames, ASecondLandingAndItsSaveAllocateNothing) {
    // The counts include the standard library's own allocations; wasm's 32-bit libc++ makes one
    // on the landing path that the native builds do not.
    VANTREL_SKIP_ON_WASM("allocation counts of a 32-bit standard library");
    int frames = 0;
    fourLineClear(frames);
    runtime->stepFrames(60);
    fourLineClear(frames);  // twelve cells given back by now
    runtime->stepFrames(60);
    PlayCoreLayer* layer = engine->getLayer();
    // A square on an empty corner of the board, then the same board saved once more alone.
    const auto land = [&](int index, long& landing, long& save) {
        if (engine->trayBlocks[0])
            engine->trayBlocks[0]->removeFromParent();
        Block* square = Block::create();
        square->initBlock2(9, 4);
        square->setPosition(engine->traySlotPosition(0));
        layer->addChild(square, 10);
        engine->trayBlocks[0] = square;
        runtime->stepFrames(3);
        saved = false;
        {
            vt::AllocationCounter counter;
            ASSERT_TRUE(engine->dropBlock(index, square));
            landing = static_cast<long>(counter.count());
        }
        EXPECT_TRUE(saved) << "a landing that clears nothing saves at once";
        // The same board saved alone; one best score more, so the file is written again.
        ++engine->_scoreBest;
        vt::AllocationCounter counter;
        engine->saveGameConfig();
        save = static_cast<long>(counter.count());
        --engine->_scoreBest;
    };
    long landing = 0, save = 0;
    const auto filled = [&] {
        return std::count(engine->boardIndexes.begin(), engine->boardIndexes.end(), 1);
    };
    const auto placed = filled();
    land(BoardGrid::indexOf(4, 4), landing, save);
    ASSERT_EQ(filled(), placed + 4);
    EXPECT_EQ(save, 0) << "the save writes into the buffers of the last one";
    EXPECT_EQ(landing, 0) << "the landing, its save included";
    for (int i : {BoardGrid::indexOf(4, 4), BoardGrid::indexOf(4, 5), BoardGrid::indexOf(5, 4),
                  BoardGrid::indexOf(5, 5)}) {
        const BlockUnit* cell = engine->boardUnits[i];
        ASSERT_NE(cell, nullptr);
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(cell->getState(), BlockUnit::Normal);
        EXPECT_TRUE(cell->isVisible());
        EXPECT_FLOAT_EQ(cell->getScale(), 1.0f);
        EXPECT_EQ(cell->getPosition(), engine->cellCentre(cell->row, cell->col));
        EXPECT_FALSE(cell->crackSprite->isVisible());
        EXPECT_FALSE(cell->wipeSprite->isVisible());
        EXPECT_EQ(cell->mainSprite->getOpacity(), 255);
        EXPECT_FALSE(cell->eliminationArmed || cell->eliminationDone || cell->removalArmed);
    }
}

// At rest the frame has some number of batches; the shine adds exactly one, wherever its
// sweep is, and never sits under a cell's square.
TEST_F(SteadyFrames, TheShineDrawsAsOneBatchAboveTheCells) {
    int frames = 0;
    fourLineClear(frames);
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56, 36, 19, 27}) {
        putCell(i);
    }
    runtime->stepFrames(60);
    const Batches rest = lastFrameBatches();
    EXPECT_EQ(rest.shines, 0u);
    // The background, the score board, the score labels, the board, its grid, the tray slots, the
    // power bar's ground with the pause and hint buttons (one sheet), the hint count, the power
    // bar, the cells, the score pop-up's font.
    EXPECT_LE(rest.all, 11u) << "batches of a frame at rest";
    engine->runAllBlockWipe();
    int shown = 0;
    for (int f = 0; f < 60; ++f) {
        runtime->stepFrame();
        const Batches b = lastFrameBatches();
        SCOPED_TRACE("frame " + std::to_string(f) + " of the shine");
        EXPECT_LE(b.shines, 1u);
        EXPECT_EQ(b.all, rest.all + b.shines);
        EXPECT_FALSE(b.squareAfterOverlay);
        shown += static_cast<int>(b.shines);
    }
    EXPECT_GT(shown, 30) << "the shine was drawn";
}

// Cracking cells: the six crack pictures share one texture, so every crack of the clear is one
// batch above every square, in every frame, however many pictures are in use. The pictures that
// blur while the board shakes share two textures and one state of the blur program, and the
// blocks of the bursts one texture whatever their colours: no frame of the clear passes 12 draw
// calls, in either palette.
TEST_F(SteadyFrames, TheCracksOfAClearDrawAsOneBatchAboveTheCells) {
    for (const CellPalette::Id palette : {CellPalette::Standard, CellPalette::HighContrast}) {
        SCOPED_TRACE(palette == CellPalette::Standard ? "standard palette" : "high-contrast palette");
        ASSERT_TRUE(CellPalette::apply(palette));
        CellPalette::refresh(playScene());
        Block* square = setUpFourLineClear();
        ASSERT_TRUE(engine->dropBlock(0, square));
        std::size_t mostPictures = 0;
        std::size_t mostBatches = 0;
        std::size_t mostBlurred = 0;
        std::vector<const vt::Texture2D*> blockTextures;
        bool cracked = false;
        for (int f = 0; f < 600 && engine->getGameState() != GameEngine::Play; ++f) {
            runtime->stepFrame();
            const Batches b = lastFrameBatches();
            SCOPED_TRACE("frame " + std::to_string(f) + " of the clear");
            EXPECT_LE(b.cracks, 1u);
            EXPECT_FALSE(b.squareAfterOverlay);
            cracked = cracked || b.cracks == 1;
            mostPictures = std::max(mostPictures, crackPicturesShown());
            mostBatches = std::max(mostBatches, b.all);
            std::size_t blurred = 0;
            for (const vt::NullRenderer::Batch& batch : runtime->getNullRenderer()->batches())
                blurred += batch.programState != nullptr;
            mostBlurred = std::max(mostBlurred, blurred);
            for (const std::vector<vt::ParticleSystem*>& pool : playScene()->particlePools)
                for (const vt::ParticleSystem* system : pool)
                    if (system->getParticleCount() > 0 &&
                        std::find(blockTextures.begin(), blockTextures.end(), system->getTexture()) ==
                            blockTextures.end())
                        blockTextures.push_back(system->getTexture());
        }
        EXPECT_TRUE(cracked);
        EXPECT_GT(mostPictures, 1u) << "several crack pictures were in use";
        EXPECT_GT(mostBlurred, 0u) << "the board shook";
        // The background and score board, then the board, its grid and the tray slots; the score
        // label between them.
        EXPECT_LE(mostBlurred, 2u) << "the most batches drawn blurred in one frame";
        // The glow and the stars share one, the blocks of every colour another.
        EXPECT_EQ(blockTextures.size(), 2u) << "textures of the bursts";
        EXPECT_LE(mostBatches, 12u) << "the most batches of one frame of the clear";
        runtime->stepFrames(60);
    }
}

// A cell comes with its shake: the first clear that shakes new cells builds no actions for them.
TEST_F(SteadyFrames, TheFirstShakeOfNewCellsAllocatesNothing) {
    for (int i : {0, 9, 18, 27, 36, 45, 54, 63}) putCell(i);
    vt::AllocationCounter counter;
    engine->makeShakingEffect(2);  // a two-line shake moves the cells, not the board
    EXPECT_EQ(counter.count(), 0u);
    BlockUnit* cell = engine->boardUnits[27];
    ASSERT_NE(cell->shakeAction, nullptr);
    EXPECT_EQ(cell->shakeAction->getTarget(), cell) << "the cell's own shake runs";
    runtime->stepFrames(60);
    EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(cell->getPosition(), engine->cellCentre(3, 3)) << "back in place";
}

// The two glow pools of the bursts draw next to each other, and the stars from the same texture
// with the same blend: the glow and the stars are one batch in every frame of a clear, however
// many bursts of the three pools are alive.
TEST_F(SteadyFrames, TheGlowOfAClearsBurstsIsOneBatch) {
    ASSERT_FALSE(playScene()->particlePools[0].empty());
    ASSERT_FALSE(playScene()->particlePools[1].empty());
    const vt::Texture2D* glow = playScene()->particlePools[0].front()->getTexture();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(playScene()->particlePools[1].front()->getTexture(), glow)
        << "the stars share the glow's texture";
    Block* square = setUpFourLineClear();
    ASSERT_TRUE(engine->dropBlock(0, square));
    std::size_t most = 0;
    for (int f = 0; f < 600 && engine->getGameState() != GameEngine::Play; ++f) {
        runtime->stepFrame();
        std::size_t glowBatches = 0;
        for (const vt::NullRenderer::Batch& batch : runtime->getNullRenderer()->batches())
            glowBatches += batch.texture == glow && !(batch.blend == vt::BlendFunc::ALPHA_PREMULTIPLIED);
        most = std::max(most, glowBatches);
    }
    EXPECT_EQ(most, 1u) << "the most batches of the glow and the stars in one frame of the clear";
}

// Keeps nothing of a request, as a device's mixer with its sounds loaded does: what the game's
// own path to it allocates is all that is counted.
class KeepingNothingAudio : public vt::AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string& file, bool, float, float pan, float) override {
        lastFileMatches = file == expected;
        lastPan = pan;
        return ++plays;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void preloadBackgroundMusic(const std::string&) override {}

    const char* expected = "";
    bool lastFileMatches = false;
    float lastPan = 0;
    unsigned plays = 0;
};

// A sound's name is longer than a string holds in place: played again, it must not be built again.
TEST(GameSounds, ASoundPlayedAgainBuildsNoName) {
    KeepingNothingAudio audio;
    audio.expected = "res/sounds/unbelievable.mp3";
    vt::AudioEngine::setInstance(&audio);
    GameEngine* engine = GameEngine::getInstance();
    const bool wasMuted = engine->mute;
    engine->mute = false;
    engine->playEffect("res/sounds/unbelievable.mp3");
    vt::AllocationCounter counter;
    engine->playEffect("res/sounds/unbelievable.mp3", false, -1.0f);
    const std::uint64_t again = counter.count();
    EXPECT_TRUE(audio.lastFileMatches);
    EXPECT_FLOAT_EQ(audio.lastPan, -1.0f);
    engine->mute = true;
    engine->playEffect("res/sounds/unbelievable.mp3");
    EXPECT_EQ(audio.plays, 2u) << "muted, nothing plays";
    engine->mute = wasMuted;
    vt::AudioEngine::setInstance(nullptr);
    EXPECT_EQ(again, 0u);
}

}  // namespace

// At rest the next due frame is the idle shine's, seconds away, not the next one; a loop that
// sleeps until then and runs the updates it slept over reaches the shine in the same frame as
// one that steps every frame. A finger on the board makes every frame due again.
TEST_F(SteadyFrames, AtRestTheShineIsTheNextDueFrameAndSleepingUntilItKeepsItsFrame) {
    vt::Director* director = vt::Director::getInstance();
    for (int i = 0; i < 600 && director->getSecondsUntilDue() == 0; ++i) runtime->stepFrame();
    ASSERT_TRUE(engine->idleWipeOn);
    constexpr float kFrame = 1.0f / 60;

    // Frames until the shine fires (its count starts again), from a count of zero.
    auto framesToShine = [&](bool sleeping) {
        engine->idleWipeTime = 0;
        int frames = 0;
        if (sleeping) {
            const double quiet = director->getSecondsUntilDue();
            EXPECT_GT(quiet, 4.9);
            EXPECT_LE(quiet, 5.01);
            const int slept = static_cast<int>(quiet / kFrame);
            for (int i = 0; i < slept; ++i) director->updateWithoutDrawing(kFrame);
            frames += slept;
            EXPECT_GT(engine->idleWipeTime, 4.9f) << "the updates slept over all count";
        }
        do {
            runtime->stepFrame();
            ++frames;
        } while (engine->idleWipeTime > 0 && frames < 1000);
        return frames;
    };
    const int stepped = framesToShine(false);
    EXPECT_GT(stepped, 290);
    EXPECT_EQ(framesToShine(true), stepped);

    // A finger down: the shine waits and the drag may move anything in any frame.
    runtime->touchDown(0, vt::Vec2(320, 100));
    runtime->stepFrame();
    EXPECT_EQ(director->getSecondsUntilDue(), 0);
}
