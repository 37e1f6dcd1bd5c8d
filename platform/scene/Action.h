#pragma once
// Action: something that changes a node over time (or at once), run by the ActionManager.
//
// Life of an action: startWithTarget(node) once, then step(dt) every frame until isDone(), then
// stop(). step() turns elapsed time into progress and calls update(t) with t in [0, 1] (eased
// actions may pass values outside). An action runs on one target at a time; clone() gives an
// independent copy to run elsewhere.
// Ownership: the target is not retained by the action (the manager retains it while running).
// clone() and reverse() return autoreleased objects; reverse() is null (with a log line) for
// actions that have no reverse.
#include "base/Ref.h"

namespace vt {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Ends the action early or after it finished; the target is forgotten.
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float t);
    virtual bool isDone() const;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const;

    // The node the action runs on; null before start and after stop.
    Node* getTarget() const { return target_; }
    // The node of the last start, kept after stop.
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

private:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

}  // namespace vt
