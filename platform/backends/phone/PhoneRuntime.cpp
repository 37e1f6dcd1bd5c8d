#include "backends/phone/PhoneRuntime.h"

#include <chrono>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "backends/gles2/GLRenderer.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "render/NullRenderer.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PhoneRuntime::PhoneRuntime(Application& app, Size framePixels, std::unique_ptr<AudioEngine> audio,
                           Clock clock)
    : clock_(clock ? std::move(clock) : Clock(steadySeconds)),
      audio_(std::move(audio)),
      nullRenderer_(std::make_unique<NullRenderer>()),
      view_(GLView::create(framePixels)),
      lifecycle_(app, *view_, "PhoneRuntime") {
    view_->retain();
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(view_);
    director->setRenderer(nullRenderer_.get());
    // The surface keeps the last frame drawn: a still frame is not drawn again.
    director->setSkipsStillFrames(true);
    if (audio_)
        AudioEngine::setInstance(audio_.get());
}

PhoneRuntime::~PhoneRuntime() {
    // The last saves reach the disk before the game goes away.
    FileWriter::getInstance()->flush();
    // First: textures dying with the scenes must not call GL on a context that may be gone.
    if (glRenderer_)
        glRenderer_->abandonContext();
    Director::getInstance()->reset();
    AutoreleasePool::getInstance().clear();
    if (audio_ && AudioEngine::getInstance() == audio_.get())
        AudioEngine::setInstance(nullptr);
    view_->release();
}

bool PhoneRuntime::launch() {
    return lifecycle_.launch();
}

bool PhoneRuntime::surfaceCreated() {
    Director* director = Director::getInstance();
    director->setRenderer(nullRenderer_.get());
    if (glRenderer_) {
        // The old context is gone with every name in it; the new renderer decodes and uploads
        // textures again from their files and links programs again from their sources.
        glRenderer_->abandonContext();
        glRenderer_.reset();
        log("PhoneRuntime: new GL context; textures and shaders are made again");
    }
    auto renderer = std::make_unique<GLRenderer>();
    if (!renderer->isReady()) {
        log("PhoneRuntime: the host's GL context cannot draw; frames run undrawn");
        renderer->abandonContext();
        return false;
    }
    glRenderer_ = std::move(renderer);
    director->setRenderer(glRenderer_.get());
    return true;
}

void PhoneRuntime::surfaceChanged(int widthPixels, int heightPixels) {
    // GLView keeps its previous size (and logs) when the new one is not usable.
    view_->setFrameSize(float(widthPixels), float(heightPixels));
    Director::getInstance()->setNeedsRedraw();
}

bool PhoneRuntime::drawFrame() {
    Director* director = Director::getInstance();
    if (updatedUndrawn_) {
        // The host asked for this draw after updateFrame said so: that frame's update has run.
        updatedUndrawn_ = false;
        director->drawFrame();
        return !director->isEndRequested();
    }
    // The host shows whatever this leaves in its buffer: the frame is drawn, still or not.
    director->setNeedsRedraw();
    return runFrame(nextFrameSeconds());
}

bool PhoneRuntime::updateFrame() {
    Director* director = Director::getInstance();
    if (director->isEndRequested())
        return false;
    lastFrameSeconds_ = nextFrameSeconds();
    if (director->updateFrame(lastFrameSeconds_))
        updatedUndrawn_ = true;
    ++frameNumber_;
    return updatedUndrawn_;
}

float PhoneRuntime::nextFrameSeconds() {
    return frameClock_.next(clock_(), float(Director::getInstance()->getAnimationInterval()));
}

unsigned PhoneRuntime::stepFrames(unsigned frames) {
    const unsigned ran = SteppedFrames::run(frames, [this](float seconds) { runFrame(seconds); });
    // Stepped time is not wall time: the next drawn frame starts measuring afresh.
    frameClock_.restart();
    return ran;
}

bool PhoneRuntime::runFrame(float seconds) {
    Director* director = Director::getInstance();
    if (director->isEndRequested())
        return false;
    lastFrameSeconds_ = seconds;
    updatedUndrawn_ = false;
    director->mainLoop(seconds);
    ++frameNumber_;
    return !director->isEndRequested();
}

void PhoneRuntime::enterBackground() {
    lifecycle_.enterBackground();
}

void PhoneRuntime::enterForeground() {
    // Time spent in the background is not game time.
    if (lifecycle_.isInBackground())
        frameClock_.restart();
    lifecycle_.enterForeground();
}

}  // namespace vt
