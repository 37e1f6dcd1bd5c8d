#pragma once
// EaseBackOut: overshoots the end a little, then settles back onto it.
#include "action/ActionEase.h"

namespace vt {

class EaseBackOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseBackOut* create(ActionInterval* action);

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner); }

private:
    EaseBackOut() = default;
};

}  // namespace vt
