/*
 * Sorts a frame size into a layout class by exact equality, so 1125 x 2435 or a rotated 2436 x
 * 1125 is Other.
 */
#include "FrameClass.h"

#include "scene/Director.h"
#include "scene/GLView.h"

FrameClass frameClassOf(vt::Size frame) {
    if (frame.width == 1125 && frame.height == 2436)
        return FrameClass::Tall;
    if (frame.width == 1080 && frame.height == 2160)
        return FrameClass::WideTall;
    return FrameClass::Other;
}

FrameClass currentFrameClass() {
    const vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    return view ? frameClassOf(view->getFrameSize()) : FrameClass::Other;
}
