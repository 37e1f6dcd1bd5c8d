#pragma once
// SdlRuntime: the game in a desktop window. SDL2 gives the window, a GL ES 2 context and input;
// the GL renderer draws; SDL2_mixer (loaded when the sound device opens) plays, or, with no
// sound device, the game runs silently.
//
// The GL frame is exactly the size asked for (a phone's pixels, say 1125 x 2436). The first
// window is sized to the screen at the frame's aspect and may be resized at will; whenever its
// drawable differs from the frame, the game renders into an off-screen frame of the asked size
// that is drawn letterboxed into the window. Touches go back through the same Letterbox.
// Frames run at the director's animation interval (1/60 s) with vsync where the driver has it.
// A frame that would draw what the window already shows is not drawn (the game's update still
// runs); the loop then sleeps until the game's next due frame, or until input comes.
//
// Ownership: `app` is not owned and must outlive the runtime. The runtime owns window, context,
// renderer, audio engine and view, installs them into the director and AudioEngine while open,
// and resets the director before its GL context goes. Main thread only; one at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "backends/sdl/WindowPlacement.h"
#include "base/Types.h"
#include "schedule/FramePacer.h"

struct SDL_Window;

namespace vt {

class Application;
class AudioEngine;
class BackgroundDecoder;
class GLFrameBuffer;
class GLRenderer;
class GLView;
class SdlEventRouter;
class SdlGLWindow;

class SdlRuntime {
public:
    static constexpr const char* WINDOW_TITLE = "Vantrel";
    // Found through FileUtils, so the resource root must be set before open().
    static constexpr const char* ICON_FILE = "res/images/splash_blocks.png";

    SdlRuntime(Application& app, Size framePixels);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    // Window, context, renderer and audio; false (logged) when no window or GL ES 2 context.
    bool open();
    // The game's start with the window's: audio and view, applicationDidFinishLaunching, then
    // the window and its GL context while a worker decodes the pictures the first scene shows;
    // they are handed over before anything is drawn. False (logged) when the game did not
    // launch or there is no window. The game launches once: an open runtime only launches it,
    // and one asked again after its window failed only makes the window.
    bool openAndLaunch();
    // openAndLaunch unless open (else applicationDidFinishLaunching, once), then frames until
    // the window closes, Ctrl+Q or the director is asked to end. Returns the process exit code:
    // 0, or 1 when there is no window or the game did not launch.
    int run();
    // One frame: pending events, the director's frame, present, swap. False once quitting, or
    // when the runtime is not open.
    bool runFrame(float dt);

    // Restores the window's place, size and full-screen state from the settings store at open()
    // and keeps them there when the runtime closes. Off unless asked (tests keep no settings).
    void setRemembersPlacement(bool remembers) { remembersPlacement_ = remembers; }
    // F11 and Alt+Enter: desktop full screen on or off.
    void toggleFullScreen();
    bool isFullScreen() const;

    // Told after each key event has been handled (SDL's name for the key), and whenever the
    // window's shape that input is mapped through changes; for a trace. Either may be empty.
    struct Observer {
        std::function<void(const char* key, bool down)> key;
        std::function<void(int width, int height, bool fullScreen)> window;
    };
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Writes the next drawn frame (in frame pixels) to `path` as a PNG.
    void saveScreenshotAfterNextFrame(const std::string& path) { pendingScreenshot_ = path; }
    Size getFramePixels() const { return framePixels_; }
    // The open window, or null.
    SDL_Window* getWindow() const;
    // True once the frame is drawn letterboxed into a drawable of another size.
    bool isScaledDown() const { return offscreen_ != nullptr; }

    // How long openAndLaunch waited for the mixer's library after the video subsystem started,
    // spent in the game's start-up, and then in making the window and its context (the
    // pictures decoding meanwhile), in milliseconds; for the start-up bench.
    struct Steps {
        double mixerWaitMs = 0;
        double launchMs = 0;
        double windowMs = 0;
    };
    const Steps& getSteps() const { return steps_; }

private:
    // Audio, view and director; nothing that needs the window.
    void prepare();
    bool launch();
    // Window, icon (decoded by `icon`), GL context and renderer, input.
    bool openWindow(BackgroundDecoder& icon);
    // Tells the router the window's shape; makes the off-screen frame once the drawable differs
    // from the frame (closing the runtime if the driver cannot).
    void syncWindowGeometry();
    void drawFrame(float dt);
    void present();
    void takePendingScreenshot();
    // Sleeps until `wait.until` (or input, when it may end the wait); returns the frames slept
    // over whose updates are still to run.
    unsigned waitUntil(FramePacer& pacer, const FramePacer::Wait& wait);

    Application& app_;
    Size framePixels_;
    GLView* view_ = nullptr;
    std::unique_ptr<SdlGLWindow> window_;
    std::unique_ptr<GLFrameBuffer> offscreen_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<SdlEventRouter> router_;
    bool open_ = false;
    bool launched_ = false;
    // openAndLaunch holds the video subsystem from before the game's launch to the end.
    bool videoHeld_ = false;
    Steps steps_;
    bool lastFrameDrawn_ = true;
    bool framesStopped_ = false;
    bool remembersPlacement_ = false;
    // The window's place and size before it went full screen, kept for the next run.
    WindowPlacement windowed_;
    std::string pendingScreenshot_;
    unsigned screenshotNumber_ = 0;
    Observer observer_;
    // The shape last told to the observer: width, height, full screen.
    int toldWidth_ = -1, toldHeight_ = -1;
    bool toldFullScreen_ = false;
};

// The windowed game from start to quit: makes an SdlRuntime, opens it and runs it.
// `beforeTeardown`, when given, runs once the frames have ended (or the window could not be
// had) and before the runtime, its window and its context go: the place to stop threads that
// still reach the game. Returns the process exit code (1 when there is no window or the game
// did not launch). `observer` goes to the runtime before it opens.
int runWindowed(Application& app, Size framePixels, const std::function<void()>& beforeTeardown = {},
                SdlRuntime::Observer observer = {});

}  // namespace vt
