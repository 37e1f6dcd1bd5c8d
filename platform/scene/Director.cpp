/*
 * Owns the scheduler, action manager and event dispatcher, and drives frames and scene changes
 * with them. A frame can run whole through mainLoop(), split into updateFrame() and drawFrame(),
 * or without drawing; those that update go through update(), which runs the scheduler and then
 * performs a pending scene switch. Drawing either visits the scene straight into the renderer or
 * records it first, so that a frame equal to the last replayed one can be skipped. Scene requests
 * only fill nextScene_, and the switch happens at a point where no scheduler callback of the frame
 * is still running.
 */
#include "scene/Director.h"

#include <algorithm>
#include <cmath>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "render/Renderer.h"
#include "resource/FileWriter.h"
#include "scene/ActionManager.h"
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
    // Actions step inside the scheduler's update through this hook. It holds a plain pointer, so
    // the action manager has to outlive the scheduler, and the destructor deletes it after the
    // scheduler.
    scheduler_->setActionStep([actions = actionManager_](float dt) { actions->update(dt); });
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
    // Also true when a scene is only waiting and none runs yet; the new one then takes its place
    // and starts at once.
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
    // Retained before the waiting scene is released, so passing that same scene again cannot free
    // it in between.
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
    // Cleared before any callback runs, so a replaceScene() made from one of them is kept as a new
    // request for the next switch.
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    // The running scene was requested again: only the extra reference from replaceScene() is
    // dropped, and the scene is not restarted.
    if (next == old) {
        next->release();
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // The reference taken in replaceScene() passes to runningScene_ here, so there is no second
    // retain.
    runningScene_ = next;
    if (old)
        old->release();
    next->onEnter();
    next->onEnterTransitionDidFinish();
    if (sceneObserver_)
        sceneObserver_(next);
}

// --- frame loop --------------------------------------------------------------------------------

bool Director::mainLoop(float dt) {
    // Saves finished on the writer's thread report back here, on the main thread.
    FileWriter::getInstance()->deliverResults();
    if (animationStopped_)
        return false;
    update(dt);
    bool drawn = false;
    if (!skipsStillFrames_) {
        drawScene();
        drawn = renderer_ != nullptr;
        drawnFrames_ += drawn;
    } else if (recordScene()) {
        replayScene();
        drawn = true;
    }
    // Cleared after drawing, so objects autoreleased during the update last until the frame is
    // over.
    AutoreleasePool::getInstance().clear();
    return drawn;
}

void Director::setSkipsStillFrames(bool skips) {
    skipsStillFrames_ = skips;
    needsRedraw_ = true;
}

bool Director::updateFrame(float dt) {
    FileWriter::getInstance()->deliverResults();
    if (animationStopped_)
        return false;
    update(dt);
    // When still frames are not skipped, this is true without recording anything; drawFrame()
    // makes its own recording.
    const bool changed = !skipsStillFrames_ || recordScene();
    AutoreleasePool::getInstance().clear();
    return changed;
}

void Director::drawFrame() {
    if (nextScene_)
        switchToNextScene();
    // Recorded again: what the update saw may have changed since (a touch between the two).
    recordScene();
    replayScene();
    AutoreleasePool::getInstance().clear();
}

double Director::getSecondsUntilDue() const {
    if (!quietSource_ || (skipsStillFrames_ && needsRedraw_) || nextScene_ || animationStopped_ ||
        actionManager_->hasRunningActions())
        return 0;
    // The earlier of the two waits wins, and a negative one becomes 0: waits of 0.5 and 0.2 give
    // 0.2, while -0.1 and 0.2 give 0.
    return std::max(0.0, std::min(quietSource_(), scheduler_->getSecondsUntilNextTimer()));
}

void Director::updateWithoutDrawing(float dt) {
    FileWriter::getInstance()->deliverResults();
    if (animationStopped_)
        return;
    update(dt);
    AutoreleasePool::getInstance().clear();
}

void Director::update(float dt) {
    // Actions and callbacks first; a scene switch they asked for happens before anything is drawn.
    scheduler_->update(dt);
    if (nextScene_)
        switchToNextScene();
    // Counts updates whether or not they are drawn; drawnFrames_ counts the drawn ones separately.
    ++totalFrames_;
}

bool Director::recordScene() {
    if (!renderer_)
        return false;
    Size frame = view_ ? view_->getFrameSize() : kFallbackDesign;
    Rect shown = view_ ? view_->getFrameRectInDesign() : Rect(Vec2::ZERO, kFallbackDesign);
    recorder_.beginFrame(frame, shown.origin, shown.size);
    if (runningScene_)
        runningScene_->visit(recorder_, AffineTransform::IDENTITY, false);
    recorder_.endFrame();
    // needsRedraw_ covers what the comparison alone would not force, such as a new renderer that
    // has yet to receive an unchanged scene.
    return needsRedraw_ || !recorder_.matchesReplayed();
}

void Director::replayScene() {
    if (!renderer_)
        return;
    recorder_.replay(*renderer_);
    needsRedraw_ = false;
    ++drawnFrames_;
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    needsRedraw_ = true;
    if (renderer_)
        renderer_->setClearColor(clearColor_);
}

void Director::setClearColor(Color4F color) {
    clearColor_ = color;
    needsRedraw_ = true;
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
    // The negated comparison also rejects NaN, for which every ordering test is false; infinity is
    // caught by isfinite.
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
    // The new view is retained before the old one is released, so a view kept alive only by the
    // old one survives the change.
    if (view)
        view->retain();
    if (view_)
        view_->release();
    view_ = view;
    needsRedraw_ = true;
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
    // Goes through the setter so that the reference held on the view is released, unlike the
    // renderer, which is not retained.
    setOpenGLView(nullptr);
    renderer_ = nullptr;
    clearColor_ = Color4F{0, 0, 0, 1};
    sceneObserver_ = nullptr;
    animationInterval_ = 1.0 / 60;
    animationStopped_ = false;
    skipsStillFrames_ = false;
    quietSource_ = nullptr;
    // Together with forgetting the replayed recording, this makes the first frame after a reset
    // count as changed once a renderer is set.
    needsRedraw_ = true;
    recorder_.forgetReplayed();
    drawnFrames_ = 0;
    endRequested_ = false;
    totalFrames_ = 0;
    contentScaleFactor_ = 1;
}

}  // namespace vt
