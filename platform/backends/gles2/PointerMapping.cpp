/*
 * Scales each axis of a pointer position from window points to drawable pixels, then lets the
 * letterbox finish the mapping.
 */
#include "backends/gles2/PointerMapping.h"

#include <algorithm>

namespace vt {

// letterbox_ is built from the clamped members, so it must stay declared after them.
PointerMapping::PointerMapping(Size frame, float pointsWidth, float pointsHeight, int drawableWidth,
                               int drawableHeight)
    : pointsWidth_(std::max(1.0f, pointsWidth)),
      pointsHeight_(std::max(1.0f, pointsHeight)),
      drawableWidth_(std::max(1, drawableWidth)),
      drawableHeight_(std::max(1, drawableHeight)),
      letterbox_(frame, drawableWidth_, drawableHeight_) {}

Vec2 PointerMapping::toFrame(float pointX, float pointY) const {
    // With 400 points across 800 drawable pixels, x 100 becomes 200.
    return letterbox_.toFrame(pointX * float(drawableWidth_) / pointsWidth_,
                              pointY * float(drawableHeight_) / pointsHeight_);
}

}  // namespace vt
