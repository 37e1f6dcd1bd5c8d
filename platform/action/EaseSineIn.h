#pragma once
// EaseSineIn: a quarter sine wave starting flat.
#include "action/ActionEase.h"

namespace vt {

class EaseSineIn : public ActionEase {
public:
    // Null (logged) for a null action.
    static EaseSineIn* create(ActionInterval* action);

protected:
    float ease(float t) const override;
    ActionEase* wrap(ActionInterval* inner) const override { return create(inner); }

private:
    EaseSineIn() = default;
};

}  // namespace vt
