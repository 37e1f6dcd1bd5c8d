#pragma once
// GLView: the surface the game draws on. It maps the frame (pixels, origin top-left, as the
// window or phone reports touches) onto the design resolution (design units, origin bottom-left)
// and turns raw touches into touch events for the director's event dispatcher.
#include <map>

#include "base/Ref.h"
#include "base/Types.h"

namespace vt {

class Touch;

enum class ResolutionPolicy {
    EXACT_FIT,     // both axes stretch; the whole design is visible, distorted
    NO_BORDER,     // one scale fills the frame; part of the design is cut off
    SHOW_ALL,      // one scale shows the whole design; the frame gets borders
    FIXED_HEIGHT,  // the design height fills the frame; the visible width follows the aspect
    FIXED_WIDTH,   // the design width fills the frame; the visible height follows the aspect
};

class GLView : public Ref {
public:
    static GLView* create(const Size& frameSize);
    ~GLView() override;

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The size the game lays out for: for FIXED_* the design size with one axis following the
    // frame's aspect ratio.
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Design units visible on the frame, and where their lower-left corner is.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The frame rectangle (pixels, bottom-left) the design area covers; SHOW_ALL leaves borders.
    Rect getViewPortRect() const { return viewPort_; }
    // The design-unit rectangle that the whole frame shows (larger than the design for SHOW_ALL).
    Rect getFrameRectInDesign() const;

    Vec2 convertFramePointToDesign(const Vec2& pixelsTopLeft) const;
    Vec2 convertDesignPointToFrame(const Vec2& design) const;

    // Raw touches from the backend. An unknown id on move/end is ignored; a second begin with a
    // live id is treated as a move.
    void handleTouchesBegin(int id, const Vec2& pixelsTopLeft);
    void handleTouchesMove(int id, const Vec2& pixelsTopLeft);
    void handleTouchesEnd(int id, const Vec2& pixelsTopLeft);
    void handleTouchesCancel(int id, const Vec2& pixelsTopLeft);
    void handleTouchBeginDesign(int id, const Vec2& design);
    void handleTouchMoveDesign(int id, const Vec2& design);
    void handleTouchEndDesign(int id, const Vec2& design);
    void handleTouchCancelDesign(int id, const Vec2& design);
    // Cancels every live touch (the app goes to the background).
    void cancelAllTouches();
    std::size_t getLiveTouchCount() const { return touches_.size(); }

private:
    explicit GLView(const Size& frameSize);
    void updateScale();
    void finishTouch(int id, const Vec2& design, bool cancelled);

    Size frameSize_;
    Size requestedDesign_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    bool hasDesign_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewPort_;
    std::map<int, Touch*> touches_;  // retained while the finger is down
};

}  // namespace vt
