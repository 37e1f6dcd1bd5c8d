#pragma once
// FrameClass: which of the three layouts a view's frame size (in pixels) gets. Two phone frames
// are matched by exact width and height and have positions of their own; every other size is
// Other. Decided here only, so screens never disagree about the frame they are on.
#include "base/Types.h"

enum class FrameClass {
    Tall,      // exactly 1125 x 2436
    WideTall,  // exactly 1080 x 2160
    Other,
};

FrameClass frameClassOf(vt::Size frame);
// The class of the running view's frame; Other while there is no view.
FrameClass currentFrameClass();
