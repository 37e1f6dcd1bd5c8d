#pragma once
// EaseElasticOut: springs past the end and oscillates onto it (period 0.3).
#include "action/ActionEase.h"

namespace vt {

class EaseElasticOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseElasticOut* create(ActionInterval* action);

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner); }

private:
    EaseElasticOut() = default;
};

}  // namespace vt
