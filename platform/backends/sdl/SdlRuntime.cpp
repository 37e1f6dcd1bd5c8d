#include "backends/sdl/SdlRuntime.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "backends/gles2/GLFrameBuffer.h"
#include "backends/gles2/GLRenderer.h"
#include "backends/gles2/GLScreenshot.h"
#include "backends/sdl/MixerLibrary.h"
#include "backends/sdl/SdlAudioEngine.h"
#include "backends/sdl/SdlEventRouter.h"
#include "backends/sdl/SdlGLWindow.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/BackgroundDecoder.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/Image.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "schedule/FrameClock.h"

namespace vt {

namespace {

// The icon's file for a decoder; none (logged as a decode would) when it is not found.
std::vector<std::string> iconFile() {
    std::string path = FileUtils::getInstance()->fullPathForFilename(SdlRuntime::ICON_FILE);
    if (path.empty()) {
        log("Image: file not found: %s", SdlRuntime::ICON_FILE);
        return {};
    }
    return {path};
}

}  // namespace

SdlRuntime::SdlRuntime(Application& app, Size framePixels)
    : app_(app),
      framePixels_(std::max(1.0f, float(int(framePixels.width))),
                   std::max(1.0f, float(int(framePixels.height)))) {}

SdlRuntime::~SdlRuntime() {
    if (open_ && remembersPlacement_) {
        WindowPlacement kept = window_->isFullScreen() ? windowed_ : window_->placement();
        kept.fullScreen = window_->isFullScreen();
        if (kept.isKnown())
            kept.save();
    }
    // The last saves reach the disk before the game goes away.
    FileWriter::getInstance()->flush();
    Director* director = Director::getInstance();
    // Scenes, textures and programs let go of their GL names while the context is current.
    director->reset();
    AutoreleasePool::getInstance().clear();
    if (audio_ && AudioEngine::getInstance() == audio_.get())
        AudioEngine::setInstance(nullptr);
    router_.reset();
    renderer_.reset();
    offscreen_.reset();
    window_.reset();
    if (videoHeld_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (view_)
        view_->release();
}

bool SdlRuntime::open() {
    if (open_)
        return true;
    BackgroundDecoder icon(iconFile());
    prepare();
    return openWindow(icon);
}

bool SdlRuntime::openAndLaunch() {
    if (open_)
        return launched_ || launch();
    // The icon and the first scene's pictures decode on workers while the window and its GL
    // context are made: the longest step of a start, spent in the window system and the driver.
    BackgroundDecoder icon(iconFile());
    {
        // The sound device's library (and the codecs it links) loads while the video subsystem
        // starts; the device opens after both.
        std::jthread mixer([] { MixerLibrary::get(); });
        // A machine with no video device does not start the game at all.
        if (!videoHeld_) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                log("SdlRuntime: no window with GL ES 2 on this machine: %s", SDL_GetError());
                return false;
            }
            videoHeld_ = true;
        }
        const auto waitFrom = std::chrono::steady_clock::now();
        mixer.join();
        steps_.mixerWaitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitFrom).count();
    }
    prepare();
    const auto start = std::chrono::steady_clock::now();
    // Asked again after the window failed: the game launched then.
    if (!launched_ && !launch())
        return false;
    TextureCache::getInstance()->startDecodingAhead();
    const auto launched = std::chrono::steady_clock::now();
    const bool opened = openWindow(icon);
    const auto windowMade = std::chrono::steady_clock::now();
    TextureCache::getInstance()->finishDecodingAhead();
    steps_.launchMs = std::chrono::duration<double, std::milli>(launched - start).count();
    steps_.windowMs = std::chrono::duration<double, std::milli>(windowMade - launched).count();
    return opened;
}

void SdlRuntime::prepare() {
    if (view_)
        return;
    // Sound first: the game's start-up already plays.
    audio_ = SdlAudioEngine::openOrSilent();
    AudioEngine::setInstance(audio_.get());
    view_ = GLView::create(framePixels_);
    view_->retain();
    Director* director = Director::getInstance();
    director->setOpenGLView(view_);
    // The window keeps showing the last frame; a still one is not drawn again.
    director->setSkipsStillFrames(true);
}

bool SdlRuntime::launch() {
    if (!app_.applicationDidFinishLaunching()) {
        log("SdlRuntime: the game did not launch");
        return false;
    }
    launched_ = true;
    return true;
}

bool SdlRuntime::openWindow(BackgroundDecoder& icon) {
    SdlGLWindow::Options options;
    options.title = WINDOW_TITLE;
    options.width = int(framePixels_.width);
    options.height = int(framePixels_.height);
    options.sizeToScreen = true;
    options.resizable = true;
    if (remembersPlacement_)
        options.placement = WindowPlacement::load();
    window_ = SdlGLWindow::create(options);
    if (!window_) {
        log("SdlRuntime: no window with GL ES 2 on this machine");
        return false;
    }
    std::vector<BackgroundDecoder::Picture> icons = icon.wait();
    window_->setIcon(icons.empty() ? Image() : icons.front().image, ICON_FILE);
    // A window that opens full screen keeps the windowed place it had, for the way back.
    if (window_->isFullScreen() && options.placement)
        windowed_ = *options.placement;
    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->isReady())
        return false;
    Director::getInstance()->setRenderer(renderer_.get());
    router_ = std::make_unique<SdlEventRouter>(*view_, app_);
    open_ = true;
    syncWindowGeometry();
    return open_;
}

int SdlRuntime::run() {
    if (!open_ ? !openAndLaunch() : !launched_ && !launch())
        return 1;
    const std::uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    const double ticks = double(ticksPerSecond);
    std::uint64_t last = SDL_GetPerformanceCounter();
    FramePacer pacer(ticksPerSecond, last);
    for (;;) {
        std::uint64_t start = SDL_GetPerformanceCounter();
        // A frame longer than the cap (a debugger stop, a dragged window) is not replayed as game time.
        float dt = std::min(FrameClock::LONGEST_FRAME_SECONDS, float(double(start - last) / ticks));
        last = start;
        if (!runFrame(dt))
            break;
        Director* director = Director::getInstance();
        const double interval = director->getAnimationInterval();
        const double quiet = lastFrameDrawn_ ? 0 : director->getSecondsUntilDue();
        const FramePacer::Wait wait =
            pacer.next(SDL_GetPerformanceCounter(), interval, lastFrameDrawn_, quiet);
        const unsigned slept = waitUntil(pacer, wait);
        // The frames slept over had nothing due; their updates still count, so timers run to
        // the same frame as when every frame runs.
        for (unsigned i = 0; i < slept; ++i) director->updateWithoutDrawing(float(interval));
        last += std::uint64_t(double(slept) * interval * ticks);
    }
    return 0;
}

bool SdlRuntime::runFrame(float dt) {
    if (!open_)
        return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_F12)
                saveScreenshotAfterNextFrame(FileUtils::getInstance()->getWritablePath() + "screenshot-" +
                                             std::to_string(++screenshotNumber_) + ".png");
            bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
            if (key == SDLK_F11 || altEnter)
                toggleFullScreen();
        }
        if (event.type == SDL_WINDOWEVENT) {
            syncWindowGeometry();
            // Uncovered, resized or shown again: what the window shows may be gone.
            Director::getInstance()->setNeedsRedraw();
        }
        router_->handle(event);
        if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && observer_.key)
            observer_.key(SDL_GetKeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
    }
    if (!open_)
        return false;
    Director* director = Director::getInstance();
    if (router_->isQuitRequested() || director->isEndRequested())
        return false;
    if (router_->isInBackground() || director->isAnimationStopped()) {
        if (!framesStopped_)
            debug("SdlRuntime: frames stop in the background");
        framesStopped_ = true;
        // Nothing changes on screen; wait for the window to come back rather than spin.
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    if (framesStopped_)
        debug("SdlRuntime: frames go on");
    framesStopped_ = false;
    drawFrame(dt);
    return !director->isEndRequested();
}

SDL_Window* SdlRuntime::getWindow() const {
    return window_ ? window_->window() : nullptr;
}

void SdlRuntime::toggleFullScreen() {
    if (!window_)
        return;
    bool entering = !window_->isFullScreen();
    if (entering)
        windowed_ = window_->placement();
    window_->setFullScreen(entering);
    // Not every window system gives the old place back by itself.
    if (!entering && windowed_.isKnown()) {
        SDL_SetWindowSize(window_->window(), windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_->window(), windowed_.x, windowed_.y);
    }
    if (open_)
        syncWindowGeometry();
}

bool SdlRuntime::isFullScreen() const {
    return window_ && window_->isFullScreen();
}

void SdlRuntime::syncWindowGeometry() {
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    window_->drawableSize(drawableWidth, drawableHeight);
    window_->windowSize(windowWidth, windowHeight);
    router_->setWindowGeometry(windowWidth, windowHeight, drawableWidth, drawableHeight);
    const bool fullScreen = window_->isFullScreen();
    if (observer_.window &&
        (windowWidth != toldWidth_ || windowHeight != toldHeight_ || fullScreen != toldFullScreen_)) {
        toldWidth_ = windowWidth, toldHeight_ = windowHeight, toldFullScreen_ = fullScreen;
        observer_.window(windowWidth, windowHeight, fullScreen);
    }
    bool sameAsFrame = drawableWidth == int(framePixels_.width) && drawableHeight == int(framePixels_.height);
    if (sameAsFrame || offscreen_)
        return;
    // Rendered at the frame's own size, then shown letterboxed in whatever shape the window has.
    offscreen_ = std::make_unique<GLFrameBuffer>(framePixels_);
    if (!offscreen_->isComplete()) {
        log("SdlRuntime: no %gx%g frame buffer for the %dx%d window", framePixels_.width, framePixels_.height,
            drawableWidth, drawableHeight);
        offscreen_.reset();
        open_ = false;
        return;
    }
    log("SdlRuntime: frame %gx%g shown in a %dx%d window (%dx%d pixels)", framePixels_.width,
        framePixels_.height, windowWidth, windowHeight, drawableWidth, drawableHeight);
}

void SdlRuntime::drawFrame(float dt) {
    Director* director = Director::getInstance();
    if (!pendingScreenshot_.empty())
        director->setNeedsRedraw();
    if (offscreen_)
        offscreen_->bind();
    lastFrameDrawn_ = director->mainLoop(dt);
    if (!lastFrameDrawn_)
        return;
    takePendingScreenshot();
    present();
    window_->swap();
}

void SdlRuntime::present() {
    if (!offscreen_)
        return;
    int width = 0, height = 0;
    window_->drawableSize(width, height);
    offscreen_->present(width, height);
}

void SdlRuntime::takePendingScreenshot() {
    if (pendingScreenshot_.empty())
        return;
    std::vector<std::uint8_t> pixels =
        GLScreenshot::readPixels(int(framePixels_.width), int(framePixels_.height));
    if (GLScreenshot::writePng(pendingScreenshot_, pixels, int(framePixels_.width), int(framePixels_.height)))
        log("SdlRuntime: screenshot %s", pendingScreenshot_.c_str());
    pendingScreenshot_.clear();
}

unsigned SdlRuntime::waitUntil(FramePacer& pacer, const FramePacer::Wait& wait) {
    // Vsync paces the swap where the driver has it; elsewhere (and on displays faster than the
    // game's 60 frames a second) the clock does.
    const auto ticks = std::uint64_t(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (wait.until <= now)
        return pacer.woke(now, false);
    const auto milliseconds = Uint32((wait.until - now) * 1000 / ticks);
    if (!wait.endsOnInput) {
        SDL_Delay(milliseconds);
        return pacer.woke(SDL_GetPerformanceCounter(), false);
    }
    // Nothing moved: the next frame is the game's next due update, unless input comes first,
    // which then runs at once.
    const bool byInput = SDL_WaitEventTimeout(nullptr, int(milliseconds)) == 1;
    return pacer.woke(SDL_GetPerformanceCounter(), byInput);
}

int runWindowed(Application& app, Size framePixels, const std::function<void()>& beforeTeardown,
                SdlRuntime::Observer observer) {
    SdlRuntime runtime(app, framePixels);
    runtime.setRemembersPlacement(true);
    runtime.setObserver(std::move(observer));
    // Logs why when there is no window or the game did not launch.
    const int code = runtime.run();
    if (beforeTeardown)
        beforeTeardown();
    return code;
}

}  // namespace vt
