#pragma once
// ActionInterval: an action that spreads its update over a duration; the base of custom
// timed actions (override startWithTarget to capture start values, update(t) to apply progress,
// clone, and reverse where it makes sense).
//
// Timing is frame-exact: progress is elapsed / duration, and an action whose elapsed time is
// within a microsecond-scale tolerance of its duration counts as finished, so float
// accumulation of 1/60 s steps never adds or drops a frame (0.2 s ends on the 12th step).
// A zero-duration action finishes on its first step.
//
// Including this header also brings in the stock interval actions.
#include "action/FiniteTimeAction.h"

namespace vt {

class ActionInterval : public FiniteTimeAction {
public:
    // Tolerance (seconds) when comparing elapsed time with a duration or a split point.
    static constexpr double TIME_EPSILON = 1e-5;

    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    ActionInterval() = default;

private:
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace vt

#include "action/Animate.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/MoveTo.h"
#include "action/Repeat.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "action/TintTo.h"
