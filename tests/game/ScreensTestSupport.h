#pragma once
// Shared set-up of the screen tests: the real GameApplication in a headless runtime, with the
// shipped content as resource root, a temporary writable directory and an optional saved game
// written before start-up. Helpers step frames, find the running scene and read the sounds asked
// for, with the frame in which each was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameEngine.h"
#include "GameEngineTestSupport.h"
#include "GameUtil.h"
#include "Layers/PlayBestLayer.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayFinishLayer.h"
#include "Layers/PlayMenuLayer.h"
#include "Layers/PlayRateLayer.h"
#include "LoadingScene.h"
#include "PlayBestScene.h"
#include "PlayFinishScene.h"
#include "PlayScene.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "storage/UserDefault.h"

namespace screenstest {

using Kind = vt::RecordingAudioEngine::Request::Kind;

// A saved game of a finished board: every cell filled but the diagonal, so no row or column is
// full and no piece of two or more cells fits; the tray holds two dominoes and a tromino.
inline std::string stuckGame(int score, int best, bool mute = false) {
    std::string indexes, boards;
    for (int i = 0; i < 64; ++i) {
        const bool hole = BoardGrid::rowOf(i) == BoardGrid::columnOf(i);
        indexes += (i ? "," : "") + std::string("{\"index\":") + std::to_string(i) +
                   ",\"value\":" + (hole ? "0" : "1") + "}";
        if (!hole) {
            if (!boards.empty())
                boards += ",";
            boards += "{\"color\":" + std::to_string(1 + i % 7) +
                      ",\"row\":" + std::to_string(BoardGrid::rowOf(i)) +
                      ",\"column\":" + std::to_string(BoardGrid::columnOf(i)) + "}";
        }
    }
    return "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":" + std::string(mute ? "true" : "false") +
           ",\"_scoreBest\":" + std::to_string(best) + ",\"_score\":" + std::to_string(score) +
           ",\"_scoreCurrent\":" + std::to_string(score) +
           ",\"_level\":0,\"isOver\":false},\"blocks\":[{\"index\":0,\"indexBlock\":1,\"color\":2},"
           "{\"index\":1,\"indexBlock\":2,\"color\":3},{\"index\":2,\"indexBlock\":4,\"color\":4}],"
           "\"indexes\":[" +
           indexes + "],\"boards\":[" + boards + "]}";
}

// A saved game in play on an empty board (no tutorial).
inline std::string freshGame(bool mute = false) {
    return "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":" + std::string(mute ? "true" : "false") +
           ",\"_scoreBest\":500,\"_score\":0,\"_scoreCurrent\":0,\"_level\":0,\"isOver\":false},"
           "\"blocks\":[{\"index\":0,\"indexBlock\":1,\"color\":2},{\"index\":1,\"indexBlock\":2,\"color\":3}"
           ","
           "{\"index\":2,\"indexBlock\":4,\"color\":4}],\"indexes\":[],\"boards\":[]}";
}

// The node's picture in world space.
inline vt::Rect worldBox(const vt::Node* node) {
    const vt::Size size = node->getContentSize();
    const vt::Vec2 a = node->convertToWorldSpace(vt::Vec2::ZERO);
    const vt::Vec2 b = node->convertToWorldSpace(vt::Vec2(size.width, size.height));
    return vt::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The centre of a node's picture in world space, where a finger taps it.
inline vt::Vec2 worldCentre(const vt::Node* node) {
    const vt::Rect box = worldBox(node);
    return vt::Vec2(box.getMidX(), box.getMidY());
}

class ScreensTest : public testing::Test {
protected:
    struct Sound {
        std::string file;
        unsigned frame;
    };

    void TearDown() override {
        if (runtime)
            runtime->getAudio().setObserver(nullptr);
        enginetest::resetEngine(GameEngine::getInstance());
        runtime.reset();
        GameEngine::getInstance()->recordCount = 0;
        GameEngine::getInstance()->gameOverCount = 0;
        GameEngine::setWallClock(nullptr);
        std::error_code ec;
        if (!dataDir.empty())
            std::filesystem::remove_all(dataDir, ec);
    }

    // Starts the game on a frame of that size; `savedGame` (if any) is "game.json" at start-up.
    void start(vt::Size frame, const std::string& savedGame = "", int recordCount = 0) {
        vt::Log::setQuiet(true);
        vt::Random::seed(20261222);
        dataDir = std::filesystem::temp_directory_path() / ("vantrel-screens-" + std::to_string(::getpid()) +
                                                            "-" + enginetest::EngineTest::testName());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        vt::FileUtils* files = vt::FileUtils::getInstance();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        files->setWritablePath(dataDir.string());
        if (!savedGame.empty())
            files->writeStringToFile(savedGame, files->getWritablePath() + "game.json");
        vt::UserDefault::getInstance()->setIntegerForKey("recordCount", recordCount);
        vt::UserDefault::getInstance()->setIntegerForKey("gameOverCount", 0);
        vt::UserDefault::getInstance()->flush();

        enginetest::fakeNow() = 1'700'000'000;
        GameEngine::setWallClock([] { return enginetest::fakeNow(); });
        runtime = std::make_unique<vt::HeadlessRuntime>(app, frame);
        GameEngine* engine = GameEngine::getInstance();
        enginetest::resetEngine(engine);
        engine->recordCount = 0;
        runtime->getAudio().clear();
        runtime->getAudio().setObserver([this](const vt::RecordingAudioEngine::Request& r) {
            if (r.kind != Kind::PLAY_EFFECT)
                return;
            sounds.push_back({std::string(r.file), runtime->getFrameNumber()});
            order.push_back("sound " + std::string(r.file));
        });
        ASSERT_TRUE(runtime->launch());
    }

    void frames(unsigned n) { runtime->stepFrames(n); }
    // Steps until `done` holds or `limit` frames have passed; true when it held.
    bool stepUntil(const std::function<bool()>& done, unsigned limit = 2000) {
        for (unsigned i = 0; i < limit && !done(); ++i) runtime->stepFrame();
        return done();
    }

    template <typename T>
    T* running() const {
        return dynamic_cast<T*>(vt::Director::getInstance()->getRunningScene());
    }

    // From start-up through the loading scene to the play scene.
    PlayScene* reachPlay() {
        EXPECT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 400));
        return running<PlayScene>();
    }

    int played(const std::string& file) const {
        int n = 0;
        for (const Sound& s : sounds) n += s.file == file;
        return n;
    }
    const Sound* firstSound(const std::string& file) const {
        for (const Sound& s : sounds) {
            if (s.file == file)
                return &s;
        }
        return nullptr;
    }
    int count(Kind kind) const {
        int n = 0;
        for (const auto& r : runtime->getAudio().requests()) n += r.kind == kind;
        return n;
    }

    // Touch at a design point (visible area, origin bottom-left), down and up within one frame.
    void tap(vt::Vec2 point) {
        runtime->touchDown(0, point);
        runtime->stepFrame();
        runtime->touchUp(0, point);
        runtime->stepFrame();
    }

    GameApplication app;
    std::unique_ptr<vt::HeadlessRuntime> runtime;
    std::filesystem::path dataDir;
    std::vector<Sound> sounds;
    // Effects (and whatever else a test adds) in the order they happened.
    std::vector<std::string> order;
};

}  // namespace screenstest
