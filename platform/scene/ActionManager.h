#pragma once
// ActionManager: runs every action of every target once per frame.
//
// Ownership: the manager retains each action from addAction until it finishes or is removed,
// and retains each target while it has actions, so a node that removes itself (or drops its
// last owner) from an action's callback stays alive until the frame's stepping is over.
// Re-entrancy: an action's callback may add or remove actions of any target, stop its own
// target's actions, or remove the target from the tree; removals take effect at once (the
// removed actions never step again) and their releases wait until the outermost call into the
// manager (update() included) returns. Actions added during update() take their first step in the next
// update; actions that a stop() starts on a target whose actions are all being removed are removed too.
// Targets are stepped in the order they got their first action; a target's actions in the
// order they were added, so runs are repeatable.
// Main thread only.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vt {

class Action;
class Node;
class Ref;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (startWithTarget now, first step at the next update).
    // `paused` applies when the target has no actions yet; otherwise the target keeps its
    // paused state. A null argument, or an action that is already running, logs and is ignored.
    void addAction(Action* action, Node* target, bool paused);

    // Removal stops the action (Action::stop) and drops the manager's reference.
    void removeAction(Action* action);
    // The first running action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // An action of an unpaused target is still to be stepped.
    bool hasRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by `dt` seconds; finished actions are
    // stopped and removed. A nested call (from inside a callback) logs and does nothing.
    void update(float dt);

private:
    struct Element;
    // Held by every operation that may call out (stop(), step()); the outermost one sweeps
    // removed slots and releases what was removed when it ends.
    struct Busy {
        explicit Busy(ActionManager& m) : manager(m) { ++manager.busy_; }
        ~Busy() { manager.endBusy(); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        ActionManager& manager;
    };

    Element* find(const Node* target) const;
    Element& elementFor(Node* target, bool paused);
    void stepElement(Element& element, float dt);
    // Stops the action in `slot` and takes it out (now, or at the end of update()).
    void detach(Element& element, std::size_t slot);
    void dropElement(Element& element);
    void endBusy();
    void compact();
    // Takes `target` out of the index, keeping its entry for reuse.
    void forget(const Node* target);
    void releaseGraveyard();

    using Index = std::unordered_map<const Node*, Element*>;
    std::vector<std::unique_ptr<Element>> elements_;
    Index index_;
    // Elements and index entries of targets that ran out of actions, kept for the next target
    // so that re-running actions does not allocate.
    std::vector<std::unique_ptr<Element>> spareElements_;
    std::vector<Index::node_type> spareEntries_;
    // References released once update() is done, so a callback never loses what it runs in.
    std::vector<Ref*> graveyard_;
    // The batch being released; swapped with graveyard_ so both keep their capacity.
    std::vector<Ref*> releasing_;
    bool releasingGraveyard_ = false;
    bool updating_ = false;
    int busy_ = 0;
    // Something was taken out since the last sweep: removing the actions of a node that has
    // none (every node does so as it goes) must not walk every target.
    bool sweepNeeded_ = false;
};

}  // namespace vt
