#pragma once
// Letterbox: where a frame of fixed pixels is shown inside a drawable of another shape — the
// largest rectangle of the frame's aspect ratio that fits, centred, with black bars on the two
// other sides. The one rule both for drawing the frame and for mapping input back into it, so a
// click lands on what is drawn under it.
//
// A value type; no GL calls.
#include "base/Types.h"

namespace vt {

class Letterbox {
public:
    Letterbox() = default;
    // `frame` in pixels; the drawable in pixels. A degenerate size gives an empty picture.
    Letterbox(Size frame, int drawableWidth, int drawableHeight);

    // The picture's rectangle in drawable pixels, origin bottom-left (a GL viewport).
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // A drawable point (pixels, origin top-left, as windows report input) in frame pixels
    // (origin top-left, as the view takes touches). Points on the bars map outside the frame.
    Vec2 toFrame(float drawableX, float drawableY) const;

private:
    Size frame_;
    int drawableHeight_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

}  // namespace vt
