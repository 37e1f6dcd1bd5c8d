#include "backends/web/browser/BrowserRuntime.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "backends/gles2/GLFrameBuffer.h"
#include "backends/gles2/GLRenderer.h"
#include "backends/gles2/GLScreenshot.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace {

// The page's one runtime, for the page events html5.h has no callback for.
vt::BrowserRuntime* pageRuntime = nullptr;

// pagehide comes where visibilitychange may not (a tab closed, a page left for another); a
// page restored from the browser's back-forward cache is shown again by pageshow.
EM_JS(void, listenForPageHide, (), {
    addEventListener(
        'pagehide', function() { _vantrel_browser_page_shown(0); });
    addEventListener(
        'pageshow', function() { _vantrel_browser_page_shown(document.hidden ? 0 : 1); });
});

// The device pixel ratio changes without a resize when the window moves to a screen of another
// density; a media query on the present ratio says so (and is asked anew for the next change).
EM_JS(void, listenForPixelRatio, (), {
    function listen() {
        var query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        query.addEventListener('change',
                               function() {
                                   _vantrel_browser_pixel_ratio_changed();
                                   listen();
                               },
                               {once : true});
    }
    if (typeof matchMedia == 'function')
        listen();
});

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* runtime) {
    auto& self = *static_cast<vt::BrowserRuntime*>(runtime);
    if (event->hidden)
        self.enterBackground();
    else
        self.enterForeground();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* runtime) {
    static_cast<vt::BrowserRuntime*>(runtime)->syncCanvas();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    // Drawing into a lost context does nothing; the game goes on until it comes back.
    vt::log(
        "BrowserRuntime: the WebGL context is lost; frames go on undrawn until the browser gives it back");
    // Handled: the browser may then restore the context.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* runtime) {
    static_cast<vt::BrowserRuntime*>(runtime)->contextRestored();
    return EM_TRUE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vantrel_browser_page_shown(int shown) {
    if (!pageRuntime)
        return;
    if (shown)
        pageRuntime->enterForeground();
    else
        pageRuntime->enterBackground();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vantrel_browser_pixel_ratio_changed() {
    if (pageRuntime)
        pageRuntime->syncCanvas();
}

namespace vt {

BrowserRuntime::BrowserRuntime(Application& app, Size framePixels, std::unique_ptr<AudioEngine> audio)
    : framePixels_(std::max(1.0f, float(int(framePixels.width))),
                   std::max(1.0f, float(int(framePixels.height)))),
      audio_(std::move(audio)),
      view_(GLView::create(framePixels_)),
      lifecycle_(app, *view_, "BrowserRuntime"),
      input_(std::make_unique<CanvasInput>(*view_, lifecycle_)) {
    view_->retain();
    if (audio_)
        AudioEngine::setInstance(audio_.get());
}

BrowserRuntime::~BrowserRuntime() {
    if (mainLoop_)
        emscripten_cancel_main_loop();
    if (pageRuntime == this)
        pageRuntime = nullptr;
    FileWriter::getInstance()->flush();
    // Scenes, textures and programs let go of their GL names while the context is current.
    Director::getInstance()->reset();
    AutoreleasePool::getInstance().clear();
    if (audio_ && AudioEngine::getInstance() == audio_.get())
        AudioEngine::setInstance(nullptr);
    input_.reset();
    renderer_.reset();
    offscreen_.reset();
    if (context_ > 0)
        emscripten_webgl_destroy_context(context_);
    view_->release();
}

bool BrowserRuntime::open() {
    if (renderer_)
        return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas without multisampling: the frame is drawn off screen and only copied.
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context_ = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context_ <= 0) {
        log("BrowserRuntime: this browser gives the canvas %s no WebGL context (%d)", CANVAS, context_);
        context_ = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->isReady()) {
        log("BrowserRuntime: the WebGL context cannot draw the game");
        renderer_.reset();
        return false;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(view_);
    director->setRenderer(renderer_.get());
    // The canvas keeps showing the last frame drawn; a still one is not drawn again.
    director->setSkipsStillFrames(true);

    pageRuntime = this;
    input_->listen(CANVAS);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(CANVAS, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(CANVAS, this, EM_FALSE, onContextRestored);
    listenForPageHide();
    listenForPixelRatio();
    syncCanvas();
    return true;
}

void BrowserRuntime::contextRestored() {
    // Every name of the lost context is gone: the new renderer uploads the textures again from
    // the pixels they keep and links the programs again from their sources, as on a phone.
    renderer_->abandonContext();
    auto renderer = std::make_unique<GLRenderer>();
    Director* director = Director::getInstance();
    if (!renderer->isReady()) {
        log("BrowserRuntime: the restored WebGL context cannot draw the game");
        renderer->abandonContext();
        return;
    }
    director->setRenderer(renderer.get());
    renderer_ = std::move(renderer);
    // Its frame buffer went with the old context: made again at the canvas's size.
    if (offscreen_)
        offscreen_->abandon();
    offscreen_.reset();
    syncCanvas();
    log("BrowserRuntime: the WebGL context is back; textures and shaders are made again");
}

bool BrowserRuntime::launch() {
    return lifecycle_.launch();
}

void BrowserRuntime::runMainLoop() {
    if (mainLoop_ || !renderer_)
        return;
    mainLoop_ = true;
    frameClock_.restart();
    emscripten_set_main_loop_arg(
        [](void* runtime) { static_cast<BrowserRuntime*>(runtime)->animationFrame(); }, this, 0, EM_FALSE);
}

void BrowserRuntime::animationFrame() {
    Director* director = Director::getInstance();
    if (director->isEndRequested()) {
        // A page cannot close itself; the game has ended and the canvas shows its last frame.
        log("BrowserRuntime: the game ended; frames stop");
        emscripten_cancel_main_loop();
        mainLoop_ = false;
        return;
    }
    if (lifecycle_.isInBackground() || director->isAnimationStopped()) {
        frameClock_.restart();
        return;
    }
    // A display faster than the game's rate skips some of its frames.
    const double now = emscripten_get_now() / 1000.0;
    if (std::optional<float> step = frameClock_.tick(now, float(director->getAnimationInterval())))
        runFrame(*step);
}

unsigned BrowserRuntime::stepFrames(unsigned frames) {
    const unsigned ran = SteppedFrames::run(frames, [this](float seconds) { runFrame(seconds); });
    // Stepped time is not wall time: a main loop after this measures afresh.
    frameClock_.restart();
    return ran;
}

void BrowserRuntime::runFrame(float seconds) {
    if (offscreen_)
        offscreen_->bind();
    ++frameNumber_;
    if (Director::getInstance()->mainLoop(seconds))
        present();
}

void BrowserRuntime::present() {
    if (!offscreen_)
        return;
    const PointerMapping& mapping = input_->mapping();
    offscreen_->present(mapping.drawableWidth(), mapping.drawableHeight());
}

std::vector<std::uint8_t> BrowserRuntime::readFrame() {
    if (!renderer_)
        return {};
    if (offscreen_)
        offscreen_->bind();
    Director::getInstance()->drawFrame();
    // Read before present(): the frame's own pixels, not the letterboxed canvas.
    std::vector<std::uint8_t> pixels =
        GLScreenshot::readPixels(int(framePixels_.width), int(framePixels_.height));
    present();
    return pixels;
}

void BrowserRuntime::syncCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    const PointerMapping& before = input_->mapping();
    const bool resized = width != before.drawableWidth() || height != before.drawableHeight();
    input_->setMapping(PointerMapping(framePixels_, float(cssWidth), float(cssHeight), width, height));
    if (!renderer_)
        return;
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_get_canvas_element_size(CANVAS, &canvasWidth, &canvasHeight);
    // Setting the size clears the canvas, so only when it changes.
    if (canvasWidth != width || canvasHeight != height)
        emscripten_set_canvas_element_size(CANVAS, width, height);
    const bool sameAsFrame = width == int(framePixels_.width) && height == int(framePixels_.height);
    if (!sameAsFrame && !offscreen_) {
        // Rendered at the frame's own size, then shown letterboxed in whatever shape the page has.
        offscreen_ = std::make_unique<GLFrameBuffer>(framePixels_);
        if (!offscreen_->isComplete()) {
            log("BrowserRuntime: no %gx%g frame buffer; the frame is drawn straight into the canvas",
                framePixels_.width, framePixels_.height);
            offscreen_.reset();
        }
    }
    if (resized)
        debug("BrowserRuntime: frame %gx%g shown in a %gx%g canvas (%dx%d pixels)", framePixels_.width,
              framePixels_.height, cssWidth, cssHeight, width, height);
    Director* director = Director::getInstance();
    director->setNeedsRedraw();
    // With no main loop (frames stepped by hand) nothing else would show the canvas again.
    if (!mainLoop_ && lifecycle_.isLaunched()) {
        if (offscreen_)
            offscreen_->bind();
        director->drawFrame();
        present();
    }
}

void BrowserRuntime::enterBackground() {
    if (lifecycle_.isInBackground())
        return;
    input_->cancelTouches();
    // A hidden tab goes on playing sound in a browser; a phone's host would silence it.
    AudioEngine* audio = AudioEngine::getInstance();
    musicPausedByUs_ = audio && audio->isBackgroundMusicPlaying();
    if (musicPausedByUs_)
        audio->pauseBackgroundMusic();
    lifecycle_.enterBackground();
    if (observer_)
        observer_(true);
}

void BrowserRuntime::enterForeground() {
    if (!lifecycle_.isInBackground())
        return;
    frameClock_.restart();
    lifecycle_.enterForeground();
    // Only music this runtime paused: what the game paused or stopped stays so.
    AudioEngine* audio = AudioEngine::getInstance();
    if (std::exchange(musicPausedByUs_, false) && audio)
        audio->resumeBackgroundMusic();
    Director::getInstance()->setNeedsRedraw();
    if (observer_)
        observer_(false);
}

}  // namespace vt
