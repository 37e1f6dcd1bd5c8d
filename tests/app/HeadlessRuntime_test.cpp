/*
 * Runs a small game without a window and checks how the runtime drives it: launching, stepping
 * frames, passing touches, going to the background and back, and ending. The game writes what
 * happens to it into a journal and counts button taps, and the tests compare these with the counts
 * kept by the runtime, the director and the renderer. Director, audio engine, file writer and
 * texture cache are shared by the whole process, so tests that change their state have to put it
 * back. A runtime is made for a game and a screen size and must be launched before it is stepped
 * or touched.
 */
#include "backends/headless/HeadlessRuntime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioEngine.h"
#include "base/Log.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/TextureCache.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"

namespace vt {
namespace {

// A small game: one scene with a button, pausing the frame loop while in the background as a
// phone game does.
class TinyGame : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLView* view = director->getOpenGLView();
        Size frame = view->getFrameSize();
        // Just one exact frame size takes the fixed width; every other keeps the design height of
        // 1136 and lets the width follow.
        bool tall = frame.width == 1125 && frame.height == 2436;
        view->setDesignResolutionSize(640, 1136,
                                      tall ? ResolutionPolicy::FIXED_WIDTH : ResolutionPolicy::FIXED_HEIGHT);
        Scene* scene = Scene::create();
        Button* button = Button::create("button_normal.png", "button_pressed.png");
        button->setPosition(320, 568);
        // Only a touch that ends on the button counts as a tap, not a press or a cancelled touch.
        // The listener keeps a pointer to this game, which therefore has to outlive the button.
        button->addTouchEventListener([this](Ref*, Button::TouchEventType type) {
            if (type == Button::TouchEventType::ENDED)
                ++taps;
        });
        scene->addChild(button);
        director->runWithScene(scene);
        AudioEngine::getInstance()->playBackgroundMusic("music.mp3", true);
        journal.push_back("launched");
        return launchAnswer;
    }
    // The loop is stopped and the entry written before the save is queued, so "background" comes
    // before "saved" in the journal.
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        journal.push_back("background");
        if (!saveOnBackground.empty())
            save(saveOnBackground, "saved on the way out");
    }
    void save(const std::string& path, const std::string& text) {
        // The write is queued, and the journal learns of its result only when the writer reports
        // back, so the game must still exist by then.
        FileWriter::getInstance()->write(
            path, text, FileWriter::Mode::Replace,
            [this](const std::string&, bool written) { journal.push_back(written ? "saved" : "not saved"); });
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        journal.push_back("foreground");
    }
    bool launchAnswer = true;
    // Empty means that going to the background saves nothing.
    std::string saveOnBackground;
    int taps = 0;
    std::vector<std::string> journal;
};

class HeadlessRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        FileUtils::getInstance()->setResourceRoot(VANTREL_TEST_DATA_DIR "/scene");
    }
    // The quiet setting is process-wide, so it is switched back for other tests.
    void TearDown() override { Log::setQuiet(false); }
    TinyGame game;
};

TEST_F(HeadlessRuntimeTest, LaunchesStepsAndDrawsTheGame) {
    // Taken before the runtime exists. The inner scope destroys the runtime, so the count at the
    // end shows whether launch, frames and teardown left any object behind.
    long before = Ref::liveObjects();
    {
        HeadlessRuntime runtime(game, Size(1080, 2160));
        ASSERT_TRUE(runtime.launch());
        EXPECT_EQ(game.journal, std::vector<std::string>{"launched"});
        // The height is fixed at 1136, so the width is 1136 * 1080 / 2160 = 568.
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(568, 1136));
        EXPECT_EQ(runtime.stepFrames(3), 3u);
        EXPECT_EQ(runtime.getFrameNumber(), 3u);
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
        ASSERT_NE(runtime.getNullRenderer(), nullptr);
        // The button is the only thing in the scene, and it takes one quad.
        EXPECT_EQ(runtime.getNullRenderer()->quadsLastFrame(), 1u);
        EXPECT_EQ(runtime.getNullRenderer()->framePixels(), Size(1080, 2160));
        // The game's sound went to the runtime's recorder.
        EXPECT_EQ(AudioEngine::getInstance(), &runtime.getAudio());
        EXPECT_TRUE(runtime.getAudio().isBackgroundMusicPlaying());
    }
    // The runtime's recorder is gone with the runtime, yet there must still be an engine to ask.
    EXPECT_NE(AudioEngine::getInstance(), nullptr);
    // The texture cache outlives the runtime and holds the pictures, which would otherwise count
    // as left over.
    TextureCache::getInstance()->removeAllTextures();  // the button's two pictures
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(HeadlessRuntimeTest, TouchesInDesignUnitsReachTheGame) {
    HeadlessRuntime runtime(game, Size(1125, 2436));
    runtime.launch();
    runtime.stepFrame();
    // The button's centre in design units. On this screen a design unit is 1125 / 640, about 1.76
    // pixels, so coordinates passed on unconverted would miss it.
    runtime.touchDown(1, Vec2(320, 568));
    runtime.stepFrame();
    // Lifting two units away is still on the button. The tap is counted at once, without another
    // frame.
    runtime.touchUp(1, Vec2(322, 570));
    EXPECT_EQ(game.taps, 1);
    // Down and up near the corner, far from the button, must not add a tap.
    runtime.touchDown(2, Vec2(10, 10));
    runtime.touchUp(2, Vec2(10, 10));
    EXPECT_EQ(game.taps, 1);
}

TEST_F(HeadlessRuntimeTest, BackgroundStopsTheLoopAndCancelsFingers) {
    HeadlessRuntime runtime(game, Size(640, 1136));
    runtime.launch();
    runtime.stepFrame();
    runtime.touchDown(1, Vec2(320, 568));
    runtime.enterBackground();
    runtime.enterBackground();  // repeated notifications are ignored
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getLiveTouchCount(), 0u);
    runtime.stepFrames(5);
    // The runtime counts every step, 1 + 5 = 6, while the director stays at the one frame drawn
    // before the loop was stopped.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
    EXPECT_EQ(runtime.getFrameNumber(), 6u);
    runtime.enterForeground();
    runtime.stepFrame();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 2u);
    EXPECT_EQ(game.journal, (std::vector<std::string>{"launched", "background", "foreground"}));
    EXPECT_EQ(game.taps, 0);  // the cancelled touch was no tap
}

TEST_F(HeadlessRuntimeTest, EndRequestStopsStepping) {
    NullRenderer renderer;
    HeadlessRuntime runtime(game, Size(640, 1136), &renderer);
    runtime.launch();
    // With a renderer passed in, the runtime has no null renderer of its own in use to hand out.
    EXPECT_EQ(runtime.getNullRenderer(), nullptr);
    EXPECT_TRUE(runtime.stepFrame());
    Director::getInstance()->end();
    // The end request takes effect on the next step: that step and all later ones run nothing, so
    // the renderer has seen only the first frame.
    EXPECT_FALSE(runtime.stepFrame());
    EXPECT_EQ(runtime.stepFrames(10), 0u);
    EXPECT_EQ(renderer.framesRendered(), 1u);
}

// A driver that wants screenshots launches the game first and makes its GL renderer meanwhile:
// frames go to whichever renderer was set last, and back to the runtime's own with none.
TEST_F(HeadlessRuntimeTest, FramesGoToTheRendererSetAfterLaunch) {
    // Declared before the runtime and so destroyed after it, which keeps the pointer the runtime
    // holds valid.
    NullRenderer later;
    HeadlessRuntime runtime(game, Size(640, 1136));
    ASSERT_TRUE(runtime.launch());
    NullRenderer* own = runtime.getNullRenderer();
    ASSERT_NE(own, nullptr);
    runtime.setRenderer(&later);
    EXPECT_EQ(runtime.getNullRenderer(), nullptr);
    EXPECT_EQ(&runtime.getRenderer(), &later);
    runtime.stepFrames(2);
    EXPECT_EQ(later.framesRendered(), 2u);
    EXPECT_EQ(own->framesRendered(), 0u);
    runtime.setRenderer(nullptr);
    // Passing null brings back the same renderer as before, with its count still at 0, not a new
    // one.
    EXPECT_EQ(runtime.getNullRenderer(), own);
    runtime.stepFrame();
    EXPECT_EQ(own->framesRendered(), 1u);
    EXPECT_EQ(later.framesRendered(), 2u);
}

// The background writer is held, so only the runtime's own wait can bring the save to the disk:
// a phone may end a hidden app at once, and an exit ends the process.
TEST_F(HeadlessRuntimeTest, ASaveQueuedBeforeTheBackgroundOrTheExitIsOnDiskAfterIt) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vt-runtime-save-" + std::to_string(::getpid()) + ".json"))
            .string();
    // A missing file reads as an empty string, so a save that never happened shows up as a plain
    // mismatch.
    auto onDisk = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    writer->hold(true);
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "background");
        // Without this the file from the first round could pass for the result of the second.
        std::filesystem::remove(path);
        game.journal.clear();
        {
            // The end of this scope is the exit: destroying the runtime has to bring the queued
            // save to the disk.
            HeadlessRuntime runtime(game, Size(640, 1136));
            runtime.launch();
            runtime.stepFrame();
            if (exit) {
                game.save(path, "saved before the exit");
            } else {
                game.saveOnBackground = path;
                runtime.enterBackground();
                // Cleared so that the game does not save again if it is sent to the background
                // later.
                game.saveOnBackground.clear();
                // Checked while the runtime still exists, so the file must be complete when
                // enterBackground() returns and not only after the destructor.
                EXPECT_EQ(onDisk(), "saved on the way out");
                EXPECT_EQ(game.journal.back(), "saved") << "the result came back before the return";
            }
        }
        EXPECT_EQ(writer->queuedJobs(), 0u);
        if (exit) {
            EXPECT_EQ(onDisk(), "saved before the exit");
        }
    }
    // The writer is shared, so it is released and stopped for the tests that follow.
    writer->hold(false);
    writer->stop();
    std::filesystem::remove(path);
}

// Uses no fixture because the fixture has a game as a member, which would already be registered at
// the first check. The instance is set while a game exists and is null again after it is
// destroyed.
TEST(ApplicationTest, OneInstanceRegistersItself) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TinyGame game;
        EXPECT_EQ(Application::getInstance(), &game);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
}  // namespace vt
