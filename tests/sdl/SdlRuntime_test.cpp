// The windowed runtime end to end on SDL's offscreen video driver: it opens a GL ES 2 window,
// launches the app, draws its scene at the asked frame size (shown scaled down when the frame is
// larger than the screen), and quits through the app's background save when the window closes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenFixture.h"
#include "action/MoveBy.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "backends/sdl/SdlRuntime.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "render/Renderer.h"
#include "resource/FileUtils.h"
#include "resource/Image.h"
#include "resource/TextureCache.h"
#include "scene/Sprite.h"
#include "schedule/Scheduler.h"
#include "storage/UserDefault.h"

namespace vt {
namespace {

// Fills the design with a red backdrop and one blue square in the lower-left quarter.
class SquareApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        ++launches;
        if (refuseLaunch)
            return false;
        GLView* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        auto paint = [&](Color3B colour, Vec2 at, float scale) {
            Sprite* s = Sprite::createWithTexture(white.get());
            s->setColor(colour);
            s->setPosition(at);
            s->setScale(scale);
            scene->addChild(s);
        };
        paint(Color3B{255, 0, 0}, Vec2(320, 568), 1200);
        paint(Color3B{0, 0, 255}, Vec2(160, 284), 200);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }

    RefPtr<Texture2D> white = Texture2D::makeWithData(std::vector<std::uint8_t>(4, 255), 1, 1, true);
    bool launched = false;
    int launches = 0;
    bool refuseLaunch = false;
    std::vector<std::string> calls;
};

class SdlRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        shot = (std::filesystem::temp_directory_path() /
                ("vantrel_runtime_" + std::to_string(::getpid()) + ".png"))
                   .string();
    }
    void TearDown() override {
        std::filesystem::remove(shot);
        FileUtils::getInstance()->reset();
        Log::setQuiet(false);
    }
    std::string shot;
};

struct Pixel {
    int r, g, b;
};

Pixel pixelOf(const Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.getData()[(std::size_t(y) * std::size_t(image.getWidth()) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

TEST_F(SdlRuntimeTest, DrawsTheGameAtItsFrameSizeAndQuitsThroughTheSave) {
    // The offscreen driver's screen is 1024 x 768: the first window is 85 % of its height at the
    // frame's aspect, so both frames are drawn letterboxed into a window of another size.
    struct Case {
        Size frame;
        int windowWidth, windowHeight;
    } cases[] = {{Size(320, 568), 367, 652}, {Size(1125, 2436), 301, 652}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        SquareApp app;
        {
            test::DriverAllocations driver;
            SdlRuntime runtime(app, c.frame);
            if (!runtime.open())
                GTEST_SKIP() << "no GL ES 2 window on this machine";
            EXPECT_TRUE(runtime.isScaledDown());
            int width = 0, height = 0;
            SDL_GetWindowSize(runtime.getWindow(), &width, &height);
            EXPECT_EQ(width, c.windowWidth);
            EXPECT_EQ(height, c.windowHeight);
            EXPECT_NE(AudioEngine::getInstance(), nullptr);
            ASSERT_TRUE(app.applicationDidFinishLaunching());
            runtime.saveScreenshotAfterNextFrame(shot);
            EXPECT_TRUE(runtime.runFrame(1.0f / 60));
            EXPECT_TRUE(runtime.runFrame(1.0f / 60));
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            EXPECT_FALSE(runtime.runFrame(1.0f / 60));
        }
        EXPECT_EQ(app.calls, std::vector<std::string>{"background"});

        Image image;
        ASSERT_TRUE(image.initWithImageFile(shot));
        ASSERT_EQ(image.getWidth(), int(c.frame.width));
        ASSERT_EQ(image.getHeight(), int(c.frame.height));
        // Rows top to bottom: the blue square is in the lower-left quarter.
        Pixel blue = pixelOf(image, image.getWidth() / 4, image.getHeight() * 3 / 4);
        Pixel red = pixelOf(image, image.getWidth() * 3 / 4, image.getHeight() / 4);
        EXPECT_TRUE(blue.b > 250 && blue.r < 5) << blue.r << "," << blue.g << "," << blue.b;
        EXPECT_TRUE(red.r > 250 && red.b < 5) << red.r << "," << red.g << "," << red.b;
    }
}

// run() is the whole life: launch, frames, and the exit code the process returns; on a runtime
// not yet open it opens the window too, after the game's launch (as the executable runs it).
TEST_F(SdlRuntimeTest, RunLaunchesPlaysAndReturnsTheExitCode) {
    struct Case {
        const char* name;
        bool openFirst;
        bool refuseLaunch;
        int exitCode;
        std::vector<std::string> calls;
    } cases[] = {{"closed after a few frames", true, false, 0, {"background"}},
                 {"the game refuses to launch", true, true, 1, {}},
                 {"opened by run, closed after a few frames", false, false, 0, {"background"}},
                 {"opened by run, the game refuses to launch", false, true, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquareApp app;
        app.refuseLaunch = c.refuseLaunch;
        int code = -1;
        {
            test::DriverAllocations driver;
            SdlRuntime runtime(app, Size(64, 64));
            // The cases that open first come first: with no window they skip the rest.
            if (c.openFirst && !runtime.open())
                GTEST_SKIP() << "no GL ES 2 window on this machine";
            // Closes the window once the loop has drawn a few frames, counted by the loop itself
            // so a busy machine draws them all the same.
            int framesLeft = 5;
            Director::getInstance()->getScheduler()->schedule(
                [&framesLeft](float) {
                    if (--framesLeft == 0) {
                        SDL_Event quit{};
                        quit.type = SDL_QUIT;
                        SDL_PushEvent(&quit);
                    }
                },
                &framesLeft, 0, 4, 0, false, "quit");
            code = runtime.run();
            if (!c.refuseLaunch) {
                EXPECT_GT(Director::getInstance()->getTotalFrames(), 3u);
            }
        }
        EXPECT_TRUE(app.launched);
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(app.calls, c.calls);
    }
}

// F11 and Alt+Enter switch desktop full screen; the window's place, size and full-screen state
// are in the settings when the runtime closes and come back at the next open.
TEST_F(SdlRuntimeTest, FullScreenAndTheWindowsPlaceAreRememberedAcrossRuns) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("vantrel_placement_" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(data));
    UserDefault::getInstance()->reload();
    auto press = [](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key, e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    SquareApp app;
    {
        test::DriverAllocations driver;
        SdlRuntime runtime(app, Size(320, 568));
        runtime.setRemembersPlacement(true);
        if (!runtime.open())
            GTEST_SKIP() << "no GL ES 2 window on this machine";
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        SDL_SetWindowSize(runtime.getWindow(), 300, 500);
        SDL_SetWindowPosition(runtime.getWindow(), 40, 30);
        EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        press(SDLK_F11, KMOD_NONE);
        EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        if (!runtime.isFullScreen())
            GTEST_SKIP() << "this video driver has no full screen";
        press(SDLK_RETURN, KMOD_LALT);
        EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        EXPECT_FALSE(runtime.isFullScreen());
        press(SDLK_RETURN, KMOD_RALT);
        EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        EXPECT_TRUE(runtime.isFullScreen());
    }
    UserDefault* settings = UserDefault::getInstance();
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("windowFullScreen"), 1);
    EXPECT_EQ(settings->getIntegerForKey("windowWidth"), 300);
    EXPECT_EQ(settings->getIntegerForKey("windowHeight"), 500);
    EXPECT_EQ(settings->getIntegerForKey("windowX"), 40);
    EXPECT_EQ(settings->getIntegerForKey("windowY"), 30);
    {
        test::DriverAllocations driver;
        SdlRuntime runtime(app, Size(320, 568));
        runtime.setRemembersPlacement(true);
        ASSERT_TRUE(runtime.open());
        EXPECT_TRUE(runtime.isFullScreen());
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        press(SDLK_F11, KMOD_NONE);
        EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        EXPECT_FALSE(runtime.isFullScreen());
        int width = 0, height = 0;
        SDL_GetWindowSize(runtime.getWindow(), &width, &height);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 500);
    }
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("windowFullScreen"), 0);
    std::filesystem::remove_all(data);
}

// A square that a touch anywhere moves; nothing else runs unless the test starts it.
class StillApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        square = Sprite::createWithTexture(white.get());
        square->setScale(100);
        square->setPosition(Vec2(320, 568));
        scene->addChild(square);
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            square->setPosition(square->getPosition() + Vec2(10, 0));
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    RefPtr<Texture2D> white = Texture2D::makeWithData(std::vector<std::uint8_t>(4, 255), 1, 1, true);
    Sprite* square = nullptr;
};

// Stands between the director and the window's GL renderer, counting the frames it is given.
class CountingRenderer : public Renderer {
public:
    explicit CountingRenderer(Renderer& inner) : inner_(inner) {}
    void beginFrame(Size frame, Vec2 origin, Size visible) override {
        ++frames;
        inner_.beginFrame(frame, origin, visible);
    }
    void drawQuads(const QuadCommand& command) override { inner_.drawQuads(command); }
    void endFrame() override { inner_.endFrame(); }
    std::size_t drawCallsLastFrame() const override { return inner_.drawCallsLastFrame(); }
    std::size_t quadsLastFrame() const override { return inner_.quadsLastFrame(); }
    int frames = 0;

private:
    Renderer& inner_;
};

// A frame that would show what the window shows is not drawn again; input, a timer that comes
// due, a running action and an uncovered window each make the next frames drawn, and only those.
TEST_F(SdlRuntimeTest, AStillFrameIsNotDrawnAgainUntilSomethingChangesIt) {
    StillApp app;
    test::DriverAllocations driver;
    SdlRuntime runtime(app, Size(320, 568));
    if (!runtime.open())
        GTEST_SKIP() << "no GL ES 2 window on this machine";
    Director* director = Director::getInstance();
    CountingRenderer counting(*director->getRenderer());
    director->setRenderer(&counting);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Frames drawn by `frames` more frames of the loop.
    auto drawnIn = [&](int frames) {
        const int before = counting.frames;
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(runtime.runFrame(1.0f / 60));
        return counting.frames - before;
    };
    auto push = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    int width = 0, height = 0;
    SDL_GetWindowSize(runtime.getWindow(), &width, &height);
    drawnIn(5);  // the window's first events settle

    EXPECT_EQ(drawnIn(30), 0) << "at rest";
    const unsigned updates = director->getTotalFrames();
    drawnIn(1);
    EXPECT_EQ(director->getTotalFrames(), updates + 1) << "the update runs all the same";

    SDL_Event motion = push(SDL_MOUSEMOTION);
    motion.motion.x = width / 2, motion.motion.y = height / 2;
    SDL_PushEvent(&motion);
    EXPECT_EQ(drawnIn(10), 0) << "input that changes nothing";

    SDL_Event press = push(SDL_MOUSEBUTTONDOWN);
    press.button.button = SDL_BUTTON_LEFT, press.button.x = width / 2, press.button.y = height / 2;
    SDL_PushEvent(&press);
    EXPECT_EQ(drawnIn(10), 1) << "a touch that moves the square";
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&release);
    EXPECT_EQ(drawnIn(10), 0) << "a touch that ends without a change";

    app.square->scheduleOnce([&](float) { app.square->setOpacity(128); }, 0.25f, "fade");
    EXPECT_EQ(drawnIn(10), 0) << "a timer not yet due";
    EXPECT_EQ(drawnIn(10), 1) << "the timer came due and changed the square";

    app.square->runAction(MoveBy::create(0.1f, Vec2(0, 60)));
    EXPECT_EQ(drawnIn(6), 6) << "every frame of a running move";
    EXPECT_LE(drawnIn(10), 1) << "the move's last step";
    EXPECT_EQ(drawnIn(10), 0) << "at rest again";

    SDL_Event exposed = push(SDL_WINDOWEVENT);
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(runtime.getWindow());
    SDL_PushEvent(&exposed);
    EXPECT_EQ(drawnIn(10), 1) << "an uncovered window is drawn again";

    const std::string path = shot;
    runtime.saveScreenshotAfterNextFrame(path);
    EXPECT_EQ(drawnIn(1), 1) << "a screenshot needs a drawn frame";
    EXPECT_TRUE(std::filesystem::exists(path));
    director->setRenderer(nullptr);
}

TEST_F(SdlRuntimeTest, WithoutAVideoDeviceTheGameIsNotStartedAndTheExitCodeSaysSo) {
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    std::string previous = saved ? saved : "";
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    SquareApp app;
    int code = runWindowed(app, Size(64, 64));
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(app.launched);
    EXPECT_TRUE(app.calls.empty());
}

// A window that cannot be made after the game launched: asked again, the runtime makes the
// window and leaves the game launched once.
TEST_F(SdlRuntimeTest, AWindowMadeAgainAfterTheGameLaunchedLaunchesItNoMore) {
    test::DriverAllocations driver;
    SquareApp app;
    SdlRuntime runtime(app, Size(64, 64));
    setenv("SDL_VIDEO_EGL_DRIVER", "/no/such/libEGL.so", 1);
    setenv("SDL_VIDEO_GL_DRIVER", "/no/such/libGLESv2.so", 1);
    const bool openedWithoutLibraries = runtime.openAndLaunch();
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    unsetenv("SDL_VIDEO_GL_DRIVER");
    if (openedWithoutLibraries)
        GTEST_SKIP() << "this video driver makes a window without the named GL libraries";
    EXPECT_EQ(app.launches, 1);
    if (!runtime.openAndLaunch())
        GTEST_SKIP() << "no GL ES 2 window on this machine";
    EXPECT_EQ(app.launches, 1);
    EXPECT_TRUE(runtime.runFrame(1.0f / 60));
}

// Two of the game's pictures over the whole design, nothing else.
class PictureApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 1136,
                                                                          ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        for (const char* file : {"res/images/bg_game.png", "res/images/splash_logo.png"}) {
            Sprite* picture = Sprite::create(file);
            if (!picture)
                return false;
            picture->setPosition(Vec2(320, 568));
            scene->addChild(picture);
            pictures.push_back(picture->getTexture());
        }
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    std::vector<RefPtr<Texture2D>> pictures;
};

// openAndLaunch decodes the first scene's pictures on a worker while the window is made; they
// are in the textures before anything is drawn, and the frame is the very one that decoding in
// the first draw gives.
TEST_F(SdlRuntimeTest, PicturesDecodedWhileTheWindowIsMadeDrawTheSameFrame) {
    std::vector<std::uint8_t> frames[2];
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded by the first draw");
        TextureCache::getInstance()->removeAllTextures();
        PictureApp app;
        {
            test::DriverAllocations driver;
            SdlRuntime runtime(app, Size(320, 568));
            const std::size_t decodes = Image::getDecodeCount();
            if (ahead) {
                if (!runtime.openAndLaunch())
                    GTEST_SKIP() << "no GL ES 2 window on this machine";
                ASSERT_EQ(app.pictures.size(), 2u);
                for (const RefPtr<Texture2D>& t : app.pictures)
                    EXPECT_TRUE(t->hasPixelsInMemory()) << t->getPath();
                EXPECT_EQ(Image::getDecodeCount(), decodes + 3) << "the icon and both pictures";
            } else {
                if (!runtime.open())
                    GTEST_SKIP() << "no GL ES 2 window on this machine";
                ASSERT_TRUE(app.applicationDidFinishLaunching());
                for (const RefPtr<Texture2D>& t : app.pictures)
                    EXPECT_FALSE(t->hasPixelsInMemory()) << t->getPath();
            }
            runtime.saveScreenshotAfterNextFrame(shot);
            EXPECT_TRUE(runtime.runFrame(1.0f / 60));
            EXPECT_EQ(Image::getDecodeCount(), decodes + 3) << "each picture decoded once";
        }
        Image image;
        ASSERT_TRUE(image.initWithImageFile(shot));
        frames[ahead] = image.getData();
    }
    EXPECT_FALSE(frames[0].empty());
    EXPECT_TRUE(frames[0] == frames[1]);
    TextureCache::getInstance()->removeAllTextures();
}

}  // namespace
}  // namespace vt
