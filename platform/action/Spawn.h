#pragma once
// Spawn: runs its actions together; it lasts as long as the longest one. A part that ends
// early gets its final update and stops in the frame its own time is up.
//
// Ownership: the spawn retains its parts.
#include <vector>

#include "action/ActionInterval.h"
#include "base/RefPtr.h"

namespace vt {

class Spawn : public ActionInterval {
public:
    // Spawn::create(a, b, c, nullptr): the parts up to the first null.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    // The parts up to the first null; an empty list makes a spawn that finishes at once.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    // Every part reversed, each ending with the spawn; null when a part has no reverse.
    Spawn* reverse() const override;

private:
    Spawn() = default;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

}  // namespace vt
