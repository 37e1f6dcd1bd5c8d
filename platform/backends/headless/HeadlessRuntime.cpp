/*
 * Runs the game one fixed-length frame at a time by calling the director's main loop directly. The
 * constructor resets the shared director, then gives it the view and renderer; launch, background
 * and foreground go through lifecycle_, while touches go straight to the view. The destructor
 * resets the director again, so two runtimes must not overlap.
 */
#include "backends/headless/HeadlessRuntime.h"

#include "app/Application.h"
#include "audio/RecordingAudioEngine.h"
#include "render/NullRenderer.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt {

HeadlessRuntime::HeadlessRuntime(Application& app, Size frameSize, Renderer* renderer)
    : ownRenderer_(renderer ? nullptr : std::make_unique<NullRenderer>()),
      renderer_(renderer ? renderer : ownRenderer_.get()),
      audio_(std::make_unique<RecordingAudioEngine>()),
      view_(GLView::create(frameSize)),
      lifecycle_(app, *view_, "HeadlessRuntime") {
    view_->retain();
    Director* director = Director::getInstance();
    // Whatever an earlier run left behind (tests make many runtimes in one process) goes first.
    director->reset();
    director->setOpenGLView(view_);
    director->setRenderer(renderer_);
    AudioEngine::setInstance(audio_.get());
}

HeadlessRuntime::~HeadlessRuntime() {
    // The last saves reach the disk before the game goes away.
    FileWriter::getInstance()->flush();
    // Members are destroyed after this body, so the renderer and audio engine owned here still
    // exist while the director resets.
    Director::getInstance()->reset();
    // An engine that someone else has installed since is left in place.
    if (AudioEngine::getInstance() == audio_.get())
        AudioEngine::setInstance(nullptr);
    view_->release();
}

void HeadlessRuntime::setRenderer(Renderer* renderer) {
    // The null renderer, once made, is kept while another one draws, so passing null later reuses
    // it.
    if (!renderer && !ownRenderer_)
        ownRenderer_ = std::make_unique<NullRenderer>();
    renderer_ = renderer ? renderer : ownRenderer_.get();
    Director::getInstance()->setRenderer(renderer_);
}

NullRenderer* HeadlessRuntime::getNullRenderer() const {
    return renderer_ == ownRenderer_.get() ? ownRenderer_.get() : nullptr;
}

bool HeadlessRuntime::launch() {
    return lifecycle_.launch();
}

bool HeadlessRuntime::stepFrame() {
    Director* director = Director::getInstance();
    if (director->isEndRequested())
        return false;
    director->mainLoop(FRAME_SECONDS);
    ++frameNumber_;
    // The frame in which the game asks to end is still counted, yet returns false.
    return !director->isEndRequested();
}

unsigned HeadlessRuntime::stepFrames(unsigned frames) {
    // stepFrame uses SteppedFrames::SECONDS itself, so the lambda ignores its argument.
    return SteppedFrames::run(frames, [this](float) { stepFrame(); });
}

void HeadlessRuntime::touchDown(int id, Vec2 design) {
    view_->handleTouchBeginDesign(id, design);
}

void HeadlessRuntime::touchMove(int id, Vec2 design) {
    view_->handleTouchMoveDesign(id, design);
}

void HeadlessRuntime::touchUp(int id, Vec2 design) {
    view_->handleTouchEndDesign(id, design);
}

void HeadlessRuntime::touchCancel(int id, Vec2 design) {
    view_->handleTouchCancelDesign(id, design);
}

void HeadlessRuntime::enterBackground() {
    lifecycle_.enterBackground();
}

void HeadlessRuntime::enterForeground() {
    lifecycle_.enterForeground();
}

}  // namespace vt
