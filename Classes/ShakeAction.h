#pragma once
// ShakeAction: a one-shot jitter of a node around where it stood when the action started. The
// offset is random in [-strength, strength] on each axis, scaled by the progress, so the shake
// grows from nothing to full strength; stopping (or finishing) puts the node back exactly.
// A node that something else moves during the shake (a cell picked up or dropped elsewhere)
// leaves the shake where it was put: the shake no longer moves it, nor puts it back.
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
    // Where the shake last put the node; a node found elsewhere was moved by someone else.
    vt::Vec2 shakenPosition;
    bool released = false;
    float strengthX = 0;
    float strengthY = 0;
    float shakeDuration = 0;

protected:
    ShakeAction() = default;

private:
    // False once the node was found away from where the shake put it.
    bool stillHolds(vt::Node* target);
};
