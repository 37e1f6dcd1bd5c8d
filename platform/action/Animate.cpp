/*
 * Shows an animation's frames on a sprite by turning progress into a frame index. The start finds
 * the sprite and, if the animation asks for it, keeps the frame it shows; updates swap frames, and
 * stop() puts the kept one back.
 */
#include "action/Animate.h"

#include <cmath>

#include "base/Log.h"
#include "scene/Sprite.h"

namespace vt {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation given");
        return nullptr;
    }
    auto* action = new Animate();
    action->initWithDuration(animation->getDuration());
    action->animation_ = animation;
    action->autorelease();
    return action;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No index equals -1, so the first update sets a frame even when that is frame 0.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    if (!sprite_) {
        log("Animate: the target is not a sprite; nothing to animate");
        return;
    }
    if (animation_->getRestoreOriginalFrame())
        originalFrame_ = sprite_->getSpriteFrame();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty())
        return;
    const int count = static_cast<int>(frames.size());
    // A hair of slack so the switch lands in the frame where its time is reached, not one late.
    int index = static_cast<int>(std::floor(t * count + 1e-4f));
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    // Several updates usually fall within one frame; the sprite is touched only when the index
    // changes.
    if (index == shownIndex_)
        return;
    shownIndex_ = index;
    sprite_->setSpriteFrame(frames[index].get());
}

void Animate::stop() {
    if (sprite_ && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    // With both cleared, a second stop() restores nothing.
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

// The copy plays the same animation object, while reverse() builds a new one.
Animate* Animate::clone() const {
    return create(animation_.get());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& own = animation_->getFrames();
    for (auto it = own.rbegin(); it != own.rend(); ++it) frames.push_back(it->get());
    Animation* backwards = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
    // The new animation is made from frames and delay alone, so the restore setting is copied
    // separately.
    backwards->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backwards);
}

}  // namespace vt
