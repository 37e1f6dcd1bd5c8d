#include "scene/Director.h"

#include <cmath>

#include "action/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "render/Renderer.h"
#include "resource/FileWriter.h"
#include "scene/GLView.h"
#include "scene/Scene.h"
#include "schedule/Scheduler.h"

namespace vt {

namespace {
constexpr Size kFallbackDesign{640, 1136};
}

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their services.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {
    scheduler_->setActionManager(actionManager_);
}

Director::~Director() {
    delete eventDispatcher_;
    delete scheduler_;
    delete actionManager_;
}

// --- scenes ------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (runningScene_ || nextScene_) {
        log("Director::runWithScene: a scene is already running; replacing it");
    }
    bool first = !runningScene_;
    replaceScene(scene);
    // The first scene has no one mid-frame to disturb: it runs at once, so its first update is
    // in the very next frame.
    if (first && nextScene_)
        switchToNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    scene->retain();
    // Two replacements in one frame: the first never ran, so it only loses our reference.
    if (nextScene_)
        nextScene_->release();
    nextScene_ = scene;
}

void Director::setSceneChangeObserver(std::function<void(Scene*)> observer) {
    sceneObserver_ = std::move(observer);
}

void Director::switchToNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    if (next == old) {
        next->release();
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    if (old)
        old->release();
    next->onEnter();
    next->onEnterTransitionDidFinish();
    if (sceneObserver_)
        sceneObserver_(next);
}

// --- frame loop --------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // Saves finished on the writer's thread report back here, on the main thread.
    FileWriter::getInstance()->deliverResults();
    if (animationStopped_)
        return;
    // Actions and callbacks first; a scene switch they asked for happens before anything is drawn.
    scheduler_->update(dt);
    if (nextScene_)
        switchToNextScene();
    drawScene();
    ++totalFrames_;
    AutoreleasePool::getInstance().clear();
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    if (renderer_)
        renderer_->setClearColor(clearColor_);
}

void Director::setClearColor(Color4F color) {
    clearColor_ = color;
    if (renderer_)
        renderer_->setClearColor(color);
}

void Director::drawScene() {
    if (!renderer_)
        return;
    Size frame = view_ ? view_->getFrameSize() : kFallbackDesign;
    Rect shown = view_ ? view_->getFrameRectInDesign() : Rect(Vec2::ZERO, kFallbackDesign);
    renderer_->beginFrame(frame, shown.origin, shown.size);
    if (runningScene_)
        runningScene_->visit(*renderer_, AffineTransform::IDENTITY, false);
    renderer_->endFrame();
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        log("Director::setAnimationInterval: %f is not a valid interval; kept %f", seconds,
            animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}

// --- view --------------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == view_)
        return;
    if (view)
        view->retain();
    if (view_)
        view_->release();
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : kFallbackDesign;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : kFallbackDesign;
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        log("Director::setContentScaleFactor: %f is not a valid factor; kept %f", factor,
            contentScaleFactor_);
        return;
    }
    contentScaleFactor_ = factor;
}

// --- tests -------------------------------------------------------------------------------------

void Director::reset() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* old = runningScene_;
        runningScene_ = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
    // Services stay (nodes alive elsewhere still point at them through the director); only
    // their contents go.
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    setOpenGLView(nullptr);
    renderer_ = nullptr;
    clearColor_ = Color4F{0, 0, 0, 1};
    sceneObserver_ = nullptr;
    animationInterval_ = 1.0 / 60;
    animationStopped_ = false;
    endRequested_ = false;
    totalFrames_ = 0;
    contentScaleFactor_ = 1;
}

}  // namespace vt
