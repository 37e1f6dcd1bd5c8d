#pragma once
// Animation: the frames of a flip-book animation and how long each shows; played by Animate.
//
// Ownership: the animation retains its frames; several Animate actions may share it.
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "resource/SpriteFrame.h"

namespace vt {

class Animation : public Ref {
public:
    // Null entries of `frames` are skipped with a log line.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }
    // Whether the sprite shows its frame from before the animation when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    bool restoreOriginalFrame_ = false;
};

}  // namespace vt
