/*
 * Asks the Director here, so the template's header need not include it.
 */
#include "app/SteppedFrames.h"

#include "scene/Director.h"

namespace vt {

bool SteppedFrames::endRequested() {
    return Director::getInstance()->isEndRequested();
}

}  // namespace vt
