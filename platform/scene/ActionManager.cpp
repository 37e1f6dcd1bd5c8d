#include "scene/ActionManager.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "scene/Action.h"
#include "scene/Node.h"

namespace vt {

// The actions of one target. Slots of actions removed during update() are nulled and swept
// afterwards, so indices stay valid while callbacks run.
struct ActionManager::Element {
    Node* target = nullptr;        // retained
    std::vector<Action*> actions;  // retained; null = removed during update
    bool paused = false;
    bool removed = false;  // dropped during update; swept afterwards
};

ActionManager::ActionManager() {
    // Room for a busy frame made once, at start: a clear shakes the board and each of its 64
    // cells while others shrink and fade, and the first one should build no slots either.
    constexpr std::size_t kTargets = 96;
    elements_.reserve(kTargets);
    spareElements_.reserve(kTargets);
    spareEntries_.reserve(kTargets);
    graveyard_.reserve(2 * kTargets);
    releasing_.reserve(2 * kTargets);
    index_.reserve(kTargets);
    for (std::size_t i = 0; i < kTargets; ++i) {
        auto element = std::make_unique<Element>();
        element->actions.reserve(4);
        spareElements_.push_back(std::move(element));
        // An index entry is only made by inserting one: a key no node can have (a node is never
        // at the addresses 1 to 96), taken out again at once.
        const Node* placeholder = reinterpret_cast<const Node*>(i + 1);
        index_.emplace(placeholder, nullptr);
        spareEntries_.push_back(index_.extract(placeholder));
    }
}

bool ActionManager::hasRunningActions() const {
    for (const auto& element : elements_) {
        if (element->removed || element->paused)
            continue;
        for (const Action* action : element->actions)
            if (action)
                return true;
    }
    return false;
}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

ActionManager::Element& ActionManager::elementFor(Node* target, bool paused) {
    if (Element* existing = find(target))
        return *existing;
    std::unique_ptr<Element> element;
    if (spareElements_.empty()) {
        element = std::make_unique<Element>();
        // Room for what a node runs at once (a move, a fade, a shake), so that a spare taken by
        // another node does not grow under it.
        element->actions.reserve(4);
    } else {
        element = std::move(spareElements_.back());
        spareElements_.pop_back();
    }
    element->target = target;
    element->paused = paused;
    element->removed = false;
    target->retain();
    Element* raw = element.get();
    elements_.push_back(std::move(element));
    if (spareEntries_.empty()) {
        index_[target] = raw;
    } else {
        Index::node_type entry = std::move(spareEntries_.back());
        spareEntries_.pop_back();
        entry.key() = target;
        entry.mapped() = raw;
        index_.insert(std::move(entry));
    }
    return *raw;
}

void ActionManager::forget(const Node* target) {
    if (Index::node_type entry = index_.extract(target))
        spareEntries_.push_back(std::move(entry));
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    Busy busy(*this);
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager: the action is already running; run a clone instead");
        return;
    }
    Element& element = elementFor(target, paused);
    action->retain();
    element.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Element& element, std::size_t slot) {
    Action* action = std::exchange(element.actions[slot], nullptr);
    if (!action)
        return;
    sweepNeeded_ = true;
    graveyard_.push_back(action);
    // stop() may call back into the manager; nothing is freed before the outermost call ends.
    action->stop();
}

void ActionManager::dropElement(Element& element) {
    if (element.removed)
        return;
    element.removed = true;
    sweepNeeded_ = true;
    forget(element.target);
}

void ActionManager::removeAction(Action* action) {
    Busy busy(*this);
    if (!action)
        return;
    Element* element = find(action->getOriginalTarget());
    if (!element)
        return;
    auto& actions = element->actions;
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end())
        detach(*element, static_cast<std::size_t>(it - actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Busy busy(*this);
    Element* element = find(target);
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            detach(*element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Busy busy(*this);
    // By index, looked up each round: a stop() may add actions or drop the target.
    for (std::size_t i = 0;; ++i) {
        Element* element = find(target);
        if (!element || i >= element->actions.size())
            return;
        Action* action = element->actions[i];
        if (action && action->getTag() == tag)
            detach(*element, i);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Busy busy(*this);
    Element* element = find(target);
    if (!element)
        return;
    // By index: a stop() may run new actions on the target, which are dropped as well.
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* stopped = std::exchange(element->actions[i], nullptr);
        if (!stopped)
            continue;
        sweepNeeded_ = true;
        stopped->stop();
        graveyard_.push_back(stopped);
    }
    dropElement(*element);
}

void ActionManager::removeAllActions() {
    Busy busy(*this);
    std::vector<Node*> targets;
    for (const auto& element : elements_) {
        if (!element->removed)
            targets.push_back(element->target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element)
        return nullptr;
    for (Action* action : element->actions) {
        if (action && action->getTag() == tag)
            return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element)
        return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action; ignored");
        return;
    }
    Busy busy(*this);
    updating_ = true;
    // Targets and actions added by callbacks wait for the next frame.
    const std::size_t targetCount = elements_.size();
    for (std::size_t i = 0; i < targetCount; ++i) stepElement(*elements_[i], dt);
    updating_ = false;
}

void ActionManager::endBusy() {
    if (--busy_ > 0)
        return;
    // Sweeping counts as busy too: a stop() or destructor that calls back must not sweep the
    // lists while they are being swept.
    ++busy_;
    compact();
    --busy_;
    releaseGraveyard();
}

void ActionManager::stepElement(Element& element, float dt) {
    const std::size_t actionCount = element.actions.size();
    for (std::size_t slot = 0; slot < actionCount; ++slot) {
        if (element.removed || element.paused)
            return;
        Action* action = element.actions[slot];
        if (!action)
            continue;
        action->step(dt);
        // The step may have removed the action (its slot is null then) or finished it.
        if (element.actions[slot] == action && action->isDone())
            detach(element, slot);
    }
}

void ActionManager::compact() {
    if (!sweepNeeded_)
        return;
    sweepNeeded_ = false;
    // In place and without allocating.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element& element = *elements_[i];
        auto& actions = element.actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty() && !element.removed) {
            element.removed = true;
            forget(element.target);
        }
        if (element.removed) {
            // Actions added while the target was being dropped (from a stop()) go with it.
            for (Action* action : actions) {
                action->stop();
                graveyard_.push_back(action);
            }
            actions.clear();
            graveyard_.push_back(element.target);
            element.target = nullptr;
            spareElements_.push_back(std::move(elements_[i]));
            continue;
        }
        if (kept != i)
            elements_[kept] = std::move(elements_[i]);
        ++kept;
    }
    elements_.resize(kept);
}

void ActionManager::releaseGraveyard() {
    // A release may run destructors that remove more actions; the outermost call keeps going
    // until none is left.
    if (releasingGraveyard_)
        return;
    releasingGraveyard_ = true;
    while (!graveyard_.empty()) {
        releasing_.swap(graveyard_);
        for (Ref* ref : releasing_) ref->release();
        releasing_.clear();
    }
    releasingGraveyard_ = false;
}

}  // namespace vt
