#pragma once
// EventTarget: what the dispatcher asks of the thing a scene-graph listener is bound to: whether
// it is on the running tree, its parent, and its subtree in drawing order. The scene's nodes
// implement it, so the dispatcher needs nothing of the scene graph above it.
// Main thread only.
#include <vector>

namespace vt {

class EventTarget {
public:
    // Only targets on the running tree receive events.
    virtual bool isEventTargetRunning() const = 0;
    virtual EventTarget* getParentTarget() const = 0;
    // Appends this target's subtree in the order it is drawn (back to front); with `visibleOnly`
    // hidden subtrees are left out. Never reorders the tree itself.
    virtual void collectTargetsInDrawingOrder(bool visibleOnly, std::vector<EventTarget*>& out) = 0;

protected:
    ~EventTarget() = default;
};

}  // namespace vt
