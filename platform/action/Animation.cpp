/*
 * Builds the frame list that Animate plays; null frames are dropped here, so the stored list holds
 * none.
 */
#include "action/Animation.h"

#include "base/Log.h"

namespace vt {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) {
        if (frame) {
            animation->frames_.emplace_back(frame);
        } else {
            log("Animation: skipping a missing sprite frame");
        }
    }
    // A negative or NaN delay becomes 0, which makes getDuration() 0.
    animation->delayPerUnit_ = delayPerUnit > 0 ? delayPerUnit : 0;
    animation->autorelease();
    return animation;
}

}  // namespace vt
