/*
 * Supplies the fallback reverse, a logged null that callers must check for.
 */
#include "action/FiniteTimeAction.h"

#include "base/Log.h"

namespace vt {

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction: this action has no reverse");
    return nullptr;
}

}  // namespace vt
