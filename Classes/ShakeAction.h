#pragma once
// ShakeAction: a one-shot jitter of a node around where it stood when the action started. The
// offset is random in [-strength, strength] on each axis, scaled by the progress, so the shake
// grows from nothing to full strength; stopping (or finishing) puts the node back exactly.
// Random offsets come from vt::Random, so a seeded run shakes the same way.
#include "action/ActionInterval.h"
#include "base/Types.h"

class ShakeAction : public vt::ActionInterval {
public:
    // Same strength on both axes.
    static ShakeAction* create(float duration, float strength);
    // Null when the action cannot be initialised.
    static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    ShakeAction* clone() const override;
    // A shake has no reverse: null.
    ShakeAction* reverse() const override;
    void startWithTarget(vt::Node* target) override;
    void stop() override;
    void update(float t) override;

    // lo + r * (hi - lo) with r uniform in [0, 1) from the lrand48() source.
    static float randomRange(float lo, float hi);

    vt::Vec2 initialPosition;
    float strengthX = 0;
    float strengthY = 0;
    float shakeDuration = 0;

protected:
    ShakeAction() = default;
};
