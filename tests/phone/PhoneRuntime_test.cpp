// The phone runtime as a host drives it: the host's clock sets each frame's time step, and a
// GL context lost in the background is replaced by a new one whose first frame shows the same
// picture as the last frame before the loss, and whose motion blur looks as it did.
#include "backends/phone/PhoneRuntime.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EglPbuffer.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "PlayScene.h"
#include "app/Application.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/gles2/GLScreenshot.h"
#include "backends/gles2/GLShaderBackend.h"
#include "base/Log.h"
#include "base/Random.h"
#include "resource/FileUtils.h"
#include "resource/Image.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace vt {
namespace {

// One empty scene whose update records each time step the scheduler hands out.
class StepRecorder : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->schedule([this](float dt) { steps.push_back(dt); }, 0, "record");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    std::vector<float> steps;
};

TEST(PhoneRuntime, EachDrawnFrameAdvancesByTheHostsClockClampedAndRestartedAfterAPause) {
    StepRecorder app;
    double now = 100.0;
    PhoneRuntime runtime(app, Size(640, 1136), std::make_unique<RecordingAudioEngine>(), [&] { return now; });
    ASSERT_TRUE(runtime.launch());

    struct Case {
        const char* what;
        double advance;  // clock advance before the frame (negative: the host's clock stepped back)
        float expected;
    };
    const Case cases[] = {
        {"first frame: one animation interval", 5.0, 1.0f / 60},
        {"a 120 Hz screen", 1.0 / 120, 1.0f / 120},
        {"a 90 Hz screen", 1.0 / 90, 1.0f / 90},
        {"three dropped frames at 60 Hz", 4.0 / 60, 4.0f / 60},
        {"a stall is clamped", 2.5, PhoneRuntime::LONGEST_FRAME_SECONDS},
        {"a clock stepping back gives no time", -1.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += c.advance;
        app.steps.clear();
        ASSERT_TRUE(runtime.drawFrame());
        EXPECT_NEAR(runtime.getLastFrameSeconds(), c.expected, 1e-5);
        ASSERT_EQ(app.steps.size(), 1u);
        EXPECT_NEAR(app.steps[0], c.expected, 1e-5);
    }

    // Neither the time in the background nor the wall time of stepped frames is game time.
    runtime.enterBackground();
    now += 30;
    runtime.enterForeground();
    runtime.drawFrame();
    EXPECT_NEAR(runtime.getLastFrameSeconds(), 1.0f / 60, 1e-5) << "first frame after a pause";
    runtime.stepFrames(3);
    EXPECT_NEAR(runtime.getLastFrameSeconds(), PhoneRuntime::FRAME_SECONDS, 1e-6);
    now += 1.0;
    runtime.drawFrame();
    EXPECT_NEAR(runtime.getLastFrameSeconds(), 1.0f / 60, 1e-5) << "first frame after stepping";
    EXPECT_EQ(runtime.getFrameNumber(), unsigned(std::size(cases)) + 5);
}

// Pixels that differ by more than `tolerance` in a channel.
std::size_t differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            int tolerance) {
    if (a.size() != b.size())
        return std::max(a.size(), b.size()) / 4;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class PhoneRuntimeGL : public testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 1136;

    void SetUp() override {
        std::string why;
        surface_ = EglPbuffer::create(kWidth, kHeight, &why);
        if (!surface_)
            GTEST_SKIP() << "no GL ES 2 context on this machine: " << why;
        Log::setQuiet(true);
        Random::seed(12);
        dataDir_ = std::filesystem::temp_directory_path() / ("vantrel-phone-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        files->setWritablePath(dataDir_.string());
        // A game in progress: a few coloured cells and a piece in the tray.
        files->writeStringToFile(
            "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":true,\"_scoreBest\":900,\"_score\":340,"
            "\"_scoreCurrent\":340,\"_level\":0,\"isOver\":false},\"blocks\":[{\"index\":0,\"indexBlock\":5,"
            "\"color\":5}],\"indexes\":[{\"index\":0,\"value\":1},{\"index\":63,\"value\":1},{\"index\":29,"
            "\"value\":1}],\"boards\":[{\"color\":4,\"row\":0,\"column\":0},{\"color\":6,\"row\":7,"
            "\"column\":7},"
            "{\"color\":7,\"row\":3,\"column\":5}]}",
            files->getWritablePath() + "game.json");
        UserDefault::getInstance()->reload();
        runtime_ = std::make_unique<PhoneRuntime>(app_, Size(kWidth, kHeight),
                                                  std::make_unique<RecordingAudioEngine>());
    }

    void TearDown() override {
        runtime_.reset();
        surface_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    std::vector<std::uint8_t> pixels() { return GLScreenshot::readPixels(kWidth, kHeight); }

    // The picture of a frame in which the play screen's background moved 4 units to the right
    // (blurred), after checking that it is sharp at rest there; the background then goes back.
    std::vector<std::uint8_t> backgroundMovedFrame() {
        PlayCoreLayer* layer = GameEngine::getInstance()->getLayer();
        if (!layer || !layer->effectsReady || layer->effectSprites.empty()) {
            ADD_FAILURE() << "no motion-blur sprites on the play screen";
            return {};
        }
        const EffectSprite& background = layer->effectSprites[0];
        const Vec2 home = background.sprite->getPosition();
        background.sprite->setPosition(home + Vec2(4, 0));
        runtime_->stepFrames(1);
        std::vector<std::uint8_t> moving = pixels();
        EXPECT_EQ(background.sprite->getGLProgramState(), background.blur.get());
        runtime_->stepFrames(1);
        EXPECT_EQ(background.sprite->getGLProgramState(), nullptr);
        EXPECT_GT(differingPixels(moving, pixels(), 2), 1000u) << "blurred while it moves, sharp at rest";
        background.sprite->setPosition(home);
        runtime_->stepFrames(2);
        return moving;
    }

    GameApplication app_;
    std::unique_ptr<EglPbuffer> surface_;
    std::unique_ptr<PhoneRuntime> runtime_;
    std::filesystem::path dataDir_;
};

TEST_F(PhoneRuntimeGL, TheFrameAfterALostContextLooksTheSameAsTheLastOneBefore) {
    ASSERT_TRUE(runtime_->surfaceCreated());
    ASSERT_TRUE(runtime_->launch());
    for (int i = 0; i < 400 && !dynamic_cast<PlayScene*>(Director::getInstance()->getRunningScene()); ++i)
        runtime_->stepFrames(1);
    ASSERT_NE(dynamic_cast<PlayScene*>(Director::getInstance()->getRunningScene()), nullptr);
    runtime_->stepFrames(120);
    const std::vector<std::uint8_t> before = pixels();
    runtime_->stepFrames(1);
    ASSERT_EQ(differingPixels(before, pixels(), 0), 0u) << "the play screen at rest is still";
    std::size_t lit = 0;
    for (std::size_t i = 0; i < before.size(); i += 4) lit += before[i] + before[i + 1] + before[i + 2] > 60;
    ASSERT_GT(lit, before.size() / 8) << "the play screen was drawn";
    // GL holds the pictures; memory keeps none of their pixels.
    EXPECT_GT(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getPixelBytesInMemory(), 0u);
    // The seven blurred sprites share one program beside the default one.
    GLShaderBackend& shaders = GLShaderBackend::instance();
    EXPECT_EQ(shaders.linkedCount(), 2u);
    const std::vector<std::uint8_t> blurredBefore = backgroundMovedFrame();
    ASSERT_EQ(differingPixels(before, pixels(), 0), 0u) << "back at rest";
    const std::size_t decodes = Image::getDecodeCount();

    // The host loses its context in the background and makes a new one on return.
    runtime_->enterBackground();
    surface_->destroy();
    std::string why;
    surface_ = EglPbuffer::create(kWidth, kHeight, &why);
    ASSERT_TRUE(surface_) << why;
    ASSERT_TRUE(runtime_->surfaceCreated());
    runtime_->enterForeground();
    runtime_->stepFrames(1);
    EXPECT_EQ(differingPixels(before, pixels(), 2), 0u);
    // Drawn from the files decoded anew, and let go again once uploaded.
    EXPECT_GT(Image::getDecodeCount(), decodes);
    EXPECT_EQ(TextureCache::getInstance()->getPixelBytesInMemory(), 0u);
    // The new context links the blur program again, once, and it draws as it did.
    EXPECT_EQ(differingPixels(blurredBefore, backgroundMovedFrame(), 2), 0u);
    EXPECT_EQ(shaders.linkedCount(), 2u);

    // And once more: a second loss is no different from the first.
    surface_->destroy();
    surface_ = EglPbuffer::create(kWidth, kHeight, &why);
    ASSERT_TRUE(surface_) << why;
    ASSERT_TRUE(runtime_->surfaceCreated());
    runtime_->stepFrames(1);
    EXPECT_EQ(differingPixels(before, pixels(), 2), 0u);
}

}  // namespace
}  // namespace vt
