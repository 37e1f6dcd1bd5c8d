#pragma once
// EaseBounceOut: reaches the end and bounces on it, each bounce smaller.
#include "action/ActionEase.h"

namespace vt {

class EaseBounceOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseBounceOut* create(ActionInterval* action);

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner); }

private:
    EaseBounceOut() = default;
};

}  // namespace vt
