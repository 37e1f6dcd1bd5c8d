#pragma once
// Animate: plays an Animation on a Sprite, each frame for the animation's delay per unit.
// Frame i shows from i * delay until (i + 1) * delay; the last one stays until the end. When the
// animation restores the original frame, stopping (at the end or early) puts it back.
// A target that is not a Sprite logs once at start and is left alone.
#include "action/ActionInterval.h"
#include "action/Animation.h"
#include "base/RefPtr.h"

namespace vt {

class Sprite;

class Animate : public ActionInterval {
public:
    // Null for a null animation (logged).
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The same frames backwards.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }

private:
    Animate() = default;

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    int shownIndex_ = -1;
};

}  // namespace vt
