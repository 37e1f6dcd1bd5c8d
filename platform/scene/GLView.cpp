/*
 * Maps points between the frame's pixels and the game's design units and turns raw finger reports
 * into touch events. A new frame size or design resolution goes through updateScale, which derives
 * the scales, the design size and the viewport that the conversions read. Pixel touches are
 * converted first and then join the design-unit handlers, which keep a map from finger id to
 * retained touch. A finger enters the map when it begins and leaves it in finishTouch, whether it
 * ended or was cancelled.
 */
#include "scene/GLView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "event/EventDispatcher.h"
#include "event/EventTouch.h"
#include "event/Touch.h"
#include "scene/Director.h"

namespace vt {

GLView* GLView::create(const Size& frameSize) {
    auto* view = new GLView(frameSize);
    view->autorelease();
    return view;
}

GLView::GLView(const Size& frameSize) {
    setFrameSize(frameSize.width, frameSize.height);
}

GLView::~GLView() {
    for (auto& [id, touch] : touches_) touch->release();
}

// --- resolution --------------------------------------------------------------------------------

void GLView::setFrameSize(float width, float height) {
    // The negated comparison also refuses NaN, for which every ordering test is false. A zero side
    // would give a zero scale, and the point conversions divide by the scales.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        log("GLView: frame size %gx%g is not usable; kept %gx%g", width, height, frameSize_.width,
            frameSize_.height);
        // Once a usable size is set, a bad one changes nothing. On the constructor's call there is
        // none yet, so the fallback size goes on to updateScale.
        if (frameSize_.width > 0)
            return;
        width = 640, height = 1136;
    }
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        log("GLView: design resolution %gx%g is not usable; ignored", width, height);
        return;
    }
    // The request is kept apart from designSize_, because the FIXED_ policies replace one axis of
    // the latter. A later frame resize starts again from the request, not from an already adapted
    // size.
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    hasDesign_ = true;
    updateScale();
}

void GLView::updateScale() {
    // Without a design resolution one design unit is one pixel.
    Size design = hasDesign_ ? requestedDesign_ : frameSize_;
    // For a 1000 x 1000 frame and a 500 x 1000 design the raw scales are 2 and 1: NO_BORDER takes
    // 2 for both axes, SHOW_ALL takes 1, and FIXED_HEIGHT takes 1 and widens the design to 1000.
    scaleX_ = frameSize_.width / design.width;
    scaleY_ = frameSize_.height / design.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            design.width = frameSize_.width / scaleX_;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            design.height = frameSize_.height / scaleY_;
            break;
    }
    designSize_ = design;
    // Centres the scaled design in the frame. In the example above SHOW_ALL gives a 500 x 1000
    // viewport at x 250, while NO_BORDER gives 1000 x 2000 at y -500, so the origin can be
    // negative.
    float w = design.width * scaleX_, h = design.height * scaleY_;
    viewPort_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        // Half of the cut-off part lies on each side: a 500 x 1000 design of which 500 x 500 is
        // visible starts at (0, 250).
        return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getFrameRectInDesign() const {
    return Rect(-viewPort_.origin.x / scaleX_, -viewPort_.origin.y / scaleY_, frameSize_.width / scaleX_,
                frameSize_.height / scaleY_);
}

Vec2 GLView::convertFramePointToDesign(const Vec2& pixelsTopLeft) const {
    // Frame points count y from the top and the viewport from the bottom, so y is flipped before
    // the viewport's origin is taken off.
    float yUp = frameSize_.height - pixelsTopLeft.y;
    return Vec2((pixelsTopLeft.x - viewPort_.origin.x) / scaleX_, (yUp - viewPort_.origin.y) / scaleY_);
}

Vec2 GLView::convertDesignPointToFrame(const Vec2& design) const {
    float yUp = design.y * scaleY_ + viewPort_.origin.y;
    return Vec2(design.x * scaleX_ + viewPort_.origin.x, frameSize_.height - yUp);
}

// --- touches -----------------------------------------------------------------------------------

void GLView::handleTouchesBegin(int id, const Vec2& pixelsTopLeft) {
    handleTouchBeginDesign(id, convertFramePointToDesign(pixelsTopLeft));
}

void GLView::handleTouchesMove(int id, const Vec2& pixelsTopLeft) {
    handleTouchMoveDesign(id, convertFramePointToDesign(pixelsTopLeft));
}

void GLView::handleTouchesEnd(int id, const Vec2& pixelsTopLeft) {
    handleTouchEndDesign(id, convertFramePointToDesign(pixelsTopLeft));
}

void GLView::handleTouchesCancel(int id, const Vec2& pixelsTopLeft) {
    handleTouchCancelDesign(id, convertFramePointToDesign(pixelsTopLeft));
}

}  // namespace vt

namespace vt {

namespace {
void dispatch(EventTouch::EventCode code, Touch* touch) {
    if (auto* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchTouch(code, touch);
}
}  // namespace

void GLView::handleTouchBeginDesign(int id, const Vec2& design) {
    if (touches_.count(id)) {
        // A lost "up" from the backend: carry on with the same finger rather than leak it.
        handleTouchMoveDesign(id, design);
        return;
    }
    // The frame position is worked back from the design point, so touches that arrive in design
    // units carry both positions too.
    Touch* touch = Touch::create(id, design, convertDesignPointToFrame(design));
    touch->retain();
    touches_.emplace(id, touch);
    dispatch(EventTouch::EventCode::BEGAN, touch);
}

void GLView::handleTouchMoveDesign(int id, const Vec2& design) {
    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    Touch* touch = it->second;
    touch->moveTo(design, convertDesignPointToFrame(design));
    RefPtr<Touch> keep(touch);  // a listener may cancel every touch from inside the dispatch
    dispatch(EventTouch::EventCode::MOVED, touch);
}

void GLView::handleTouchEndDesign(int id, const Vec2& design) {
    finishTouch(id, design, false);
}

void GLView::handleTouchCancelDesign(int id, const Vec2& design) {
    finishTouch(id, design, true);
}

void GLView::finishTouch(int id, const Vec2& design, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    Touch* touch = it->second;
    // Forget the finger first, so callbacks that start new touches with this id work.
    touches_.erase(it);
    touch->moveTo(design, convertDesignPointToFrame(design));
    dispatch(cancelled ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED, touch);
    touch->release();
}

void GLView::cancelAllTouches() {
    while (!touches_.empty()) {
        auto it = touches_.begin();
        // finishTouch erases the entry before it dispatches, so the iterator is fetched anew on
        // each round; listeners may change the map meanwhile.
        finishTouch(it->first, it->second->getLocation(), true);
    }
}

}  // namespace vt
