#pragma once
// BrowserRuntime: the game on a web page. A WebGL 1 context (GL ES 2) on the page's canvas, made
// through html5.h, draws with the same GL renderer as the desktop; the canvas has its CSS size
// times the device pixel ratio in pixels, follows the page's size, and shows the frame
// letterboxed (the game renders at the frame size it asked for, off screen, as the desktop window
// does once its shape differs). Mouse, touch and keys come through CanvasInput.
//
// Frames run on the browser's animation frames with the real time between them (FrameClock: the
// desktop's cap), at most at the director's interval on faster displays; a still frame is not
// drawn (the canvas keeps showing it). A hidden page (visibilitychange, pagehide) is the
// game's background: touches are cancelled, the game saves, the music pauses and frames stop; a
// shown page is its foreground again. A test drives frames by hand instead (stepFrames) and
// runs no main loop.
//
// A lost WebGL context (the browser may drop it under memory pressure or a GPU reset) leaves
// frames undrawn until the browser restores it; everything is then made again in the new one.
// Limits: one runtime a page. Dependencies: gles2, app, audio; emscripten's html5.h.
// Ownership: `app` is not owned and must outlive the runtime; the runtime owns context, renderer,
// frame buffer, audio engine and view, and installs them into the director and AudioEngine.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppLifecycle.h"
#include "app/SteppedFrames.h"
#include "backends/gles2/PointerMapping.h"
#include "backends/web/browser/CanvasInput.h"
#include "base/Types.h"
#include "schedule/FrameClock.h"

namespace vt {

class Application;
class AudioEngine;
class GLFrameBuffer;
class GLRenderer;
class GLView;

class BrowserRuntime {
public:
    static constexpr const char* CANVAS = "#canvas";
    static constexpr float FRAME_SECONDS = SteppedFrames::SECONDS;
    // Called after the game went to the background (its saves written) or came back.
    using LifecycleObserver = std::function<void(bool background)>;

    // `audio` may be null: the audio instance is then left as it is.
    BrowserRuntime(Application& app, Size framePixels, std::unique_ptr<AudioEngine> audio);
    ~BrowserRuntime();
    BrowserRuntime(const BrowserRuntime&) = delete;
    BrowserRuntime& operator=(const BrowserRuntime&) = delete;

    // The WebGL context, the renderer and the page's callbacks; false (logged) when the browser
    // gives no WebGL.
    bool open();
    // Runs applicationDidFinishLaunching once; returns its answer.
    bool launch();
    bool isLaunched() const { return lifecycle_.isLaunched(); }
    // Frames on the browser's animation frames from now on; returns at once.
    void runMainLoop();

    // Up to `frames` frames of exactly 1/60 s, each drawn when it changed; returns how many ran.
    unsigned stepFrames(unsigned frames);
    // Frames begun since construction: during a frame, its number counting from 1.
    unsigned getFrameNumber() const { return frameNumber_; }
    // The current frame drawn again and read back: RGBA8 rows top to bottom, frame pixels.
    std::vector<std::uint8_t> readFrame();

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return lifecycle_.isInBackground(); }
    void setLifecycleObserver(LifecycleObserver observer) { observer_ = std::move(observer); }

    // The browser gave the context back after losing it: renderer and frame buffer anew.
    void contextRestored();
    // Measures the canvas again and sizes its pixels (the page's resize callback calls it).
    void syncCanvas();
    Size getFramePixels() const { return framePixels_; }
    // The canvas in CSS pixels and in device pixels, and where the frame is drawn in it.
    const PointerMapping& getMapping() const { return input_->mapping(); }
    CanvasInput& getInput() { return *input_; }

private:
    void animationFrame();
    void runFrame(float seconds);
    void present();

    Size framePixels_;
    std::unique_ptr<AudioEngine> audio_;
    GLView* view_;
    AppLifecycle lifecycle_;
    std::unique_ptr<CanvasInput> input_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<GLFrameBuffer> offscreen_;
    FrameClock frameClock_;
    int context_ = 0;  // the html5 handle of the WebGL context
    unsigned frameNumber_ = 0;
    bool mainLoop_ = false;
    // The music was playing when the page was hidden, and is paused until it is shown.
    bool musicPausedByUs_ = false;
    LifecycleObserver observer_;
};

}  // namespace vt
