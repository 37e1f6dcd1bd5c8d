#pragma once
// PointerMapping: where a pointer on a window (or a page's canvas) lands in the frame. Windows
// report pointers in points (CSS pixels in a browser) while the frame is drawn in the drawable's
// pixels, more of them on a high-density screen; the point is scaled into drawable pixels and
// taken through the same Letterbox that draws the frame, so a press hits what is drawn under it.
//
// A value type; no GL calls.
#include "backends/gles2/Letterbox.h"
#include "base/Types.h"

namespace vt {

class PointerMapping {
public:
    PointerMapping() = default;
    // `frame` in pixels; the window in points (CSS pixels may be fractional) and its drawable in
    // pixels, each taken as at least 1.
    PointerMapping(Size frame, float pointsWidth, float pointsHeight, int drawableWidth, int drawableHeight);

    // A point of the window (origin top-left) in frame pixels (origin top-left, as the view takes
    // touches); points on the bars map outside the frame.
    Vec2 toFrame(float pointX, float pointY) const;
    // A point in drawable pixels (origin top-left) in frame pixels.
    Vec2 drawableToFrame(float drawableX, float drawableY) const {
        return letterbox_.toFrame(drawableX, drawableY);
    }

    const Letterbox& letterbox() const { return letterbox_; }
    float pointsWidth() const { return pointsWidth_; }
    float pointsHeight() const { return pointsHeight_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

private:
    float pointsWidth_ = 1, pointsHeight_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    Letterbox letterbox_;
};

}  // namespace vt
