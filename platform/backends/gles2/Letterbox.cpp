#include "backends/gles2/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace vt {

Letterbox::Letterbox(Size frame, int drawableWidth, int drawableHeight)
    : frame_(frame), drawableHeight_(drawableHeight) {
    if (frame.width <= 0 || frame.height <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
        return;
    double scale = std::min(drawableWidth / double(frame.width), drawableHeight / double(frame.height));
    // Rounded, so a drawable of exactly the frame's aspect is filled without a one-pixel bar.
    width_ = std::clamp(int(std::lround(frame.width * scale)), 1, drawableWidth);
    height_ = std::clamp(int(std::lround(frame.height * scale)), 1, drawableHeight);
    x_ = (drawableWidth - width_) / 2;
    y_ = (drawableHeight - height_) / 2;
}

Vec2 Letterbox::toFrame(float drawableX, float drawableY) const {
    if (width_ <= 0 || height_ <= 0)
        return Vec2(-1, -1);
    // The picture's top edge counted from the drawable's top.
    float top = float(drawableHeight_ - (y_ + height_));
    return Vec2((drawableX - float(x_)) * frame_.width / float(width_),
                (drawableY - top) * frame_.height / float(height_));
}

}  // namespace vt
