#pragma once
// EaseSineOut: a quarter sine wave ending flat.
#include "action/ActionEase.h"

namespace vt {

class EaseSineOut : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseSineOut* create(ActionInterval* action);

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner); }

private:
    EaseSineOut() = default;
};

}  // namespace vt
