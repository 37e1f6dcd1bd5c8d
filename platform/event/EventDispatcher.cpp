/*
 * Keeps the listeners in one list in order of addition and works out a calling order from it when
 * an event needs one, in a borrowed buffer that retains them. Callbacks can therefore change the
 * list while a dispatch walks its own copy, and a listener's state is checked again just before
 * its call. A touch goes through two stages: its beginning is offered along the order and recorded
 * as claims, and what follows goes only to the claimers. Removal takes listeners off the list and
 * resets their state before letting go of them.
 */
#include "event/EventDispatcher.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "base/Log.h"
#include "event/EventCustom.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/EventTarget.h"
#include "event/Touch.h"

namespace vt {

namespace {

using Listeners = std::vector<RefPtr<EventListener>>;

// `node` must not be null; a node without a parent is its own root.
EventTarget* rootOf(EventTarget* node) {
    while (EventTarget* parent = node->getParentTarget()) node = parent;
    return node;
}

// `candidate` is `node` or, when `recursive`, lies under it. Walks up rather than collecting the
// subtree so that asking costs no allocation.
bool isTarget(const EventTarget* candidate, const EventTarget* node, bool recursive) {
    if (candidate == node)
        return true;
    if (!recursive)
        return false;
    // Starts at the parent, as the candidate itself was compared above, so the cost is the depth
    // of the candidate and not the size of the subtree under `node`.
    for (const EventTarget* up = candidate->getParentTarget(); up; up = up->getParentTarget()) {
        if (up == node)
            return true;
    }
    return false;
}

// The null pointer argument only selects the overload for the pooled type; it is never read.
std::unique_ptr<Listeners> makeSpare(Listeners*) {
    return std::make_unique<Listeners>();
}
std::unique_ptr<EventCustom> makeSpare(EventCustom*) {
    return std::make_unique<EventCustom>(std::string());
}
// Releasing the listeners may run destructors that come back to the dispatcher; the list is no
// longer in the pool then, so they cannot see it.
void clearSpare(Listeners& list) {
    list.clear();
}
// Nothing is reset here: dispatchCustomEvent overwrites the event's fields when it borrows it
// again.
void clearSpare(EventCustom&) {}

}  // namespace

template <typename T>
EventDispatcher::Lent<T>::Lent(std::vector<std::unique_ptr<T>>& pool) : pool_(pool) {
    // The item leaves the pool while it is lent, so a nested dispatch finds another one or makes
    // one. The pool thus grows to the deepest nesting reached: three dispatches inside each other
    // leave three items behind.
    if (pool_.empty()) {
        item_ = makeSpare(static_cast<T*>(nullptr));
    } else {
        item_ = std::move(pool_.back());
        pool_.pop_back();
    }
}

template <typename T>
EventDispatcher::Lent<T>::~Lent() {
    // Clearing comes before the return to the pool; the other way round, a destructor run by the
    // clearing could borrow this same list while it is being emptied.
    clearSpare(*item_);
    pool_.push_back(std::move(item_));
}

// Lower first, equal ones by addition. The order of addition makes the key unique, so a plain
// sort is stable and needs no buffer.
void EventDispatcher::sortByFixedPriority(Listeners::iterator first, Listeners::iterator last) {
    std::sort(first, last, [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        // For example, priorities -1, -5, -1 added in that order are called as second, first,
        // third.
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->orderOfAddition_ < b->orderOfAddition_;
    });
}

EventDispatcher::~EventDispatcher() {
    // Goes through the normal removal, so listeners that someone else still retains are marked
    // unregistered and lose their node and claims.
    removeAllEventListeners();
}

// --- registration ------------------------------------------------------------------------------

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, EventTarget* node) {
    if (!node) {
        log("EventDispatcher: scene-graph listener refused: no node");
        return false;
    }
    // Priority 0 together with a node marks a scene-graph listener; the ordering code tells the
    // two kinds apart by whether `node_` is set.
    return addListener(listener, node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // A listener with neither a node nor a non-zero priority would fit none of the three groups in
    // orderedListeners and would never be called.
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; listener refused");
        return false;
    }
    return addListener(listener, nullptr, fixedPriority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places it after the scene-graph listeners. With an empty callback the listener is
    // refused and null is returned; the autoreleased object then needs no cleanup here.
    return addEventListenerWithFixedPriority(listener, 1) ? listener : nullptr;
}

bool EventDispatcher::addListener(EventListener* listener, EventTarget* node, int fixedPriority) {
    if (!listener) {
        log("EventDispatcher: null listener refused");
        return false;
    }
    // One listener has room for only one node, priority and order number, so a second registration
    // would overwrite the first. It has to be removed before it can be added again.
    if (listener->registered_) {
        log("EventDispatcher: listener '%s' is already registered; refused",
            listener->getListenerID().c_str());
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener '%s' has no callback; refused", listener->getListenerID().c_str());
        return false;
    }
    listener->registered_ = true;
    // A registration starts unpaused, whatever an earlier one left behind; `enabled_` belongs to
    // the listener's owner and is kept.
    listener->paused_ = false;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    // Taken anew at each registration, so a listener that is removed and added again goes behind
    // its equals.
    listener->orderOfAddition_ = nextOrderOfAddition_++;
    listeners_.emplace_back(listener);
    return true;
}

// --- removal -----------------------------------------------------------------------------------

template <typename Pred>
void EventDispatcher::removeIf(Pred pred) {
    // `pred` is asked twice about the first match, here and in the loop below, so it must give the
    // same answer both times and have no side effects.
    auto first = std::find_if(listeners_.begin(), listeners_.end(),
                              [&pred](const RefPtr<EventListener>& l) { return pred(*l); });
    if (first == listeners_.end())
        return;  // the common case (a node without listeners): nothing to do, nothing allocated
    Lent<Listeners> removed(spareLists_);
    auto kept = first;
    // Compacts in place and keeps the order of addition. The first element visited is a match, so
    // `kept` stays behind `it` and no element is moved onto itself. With A, B, C, D and B, D
    // matching, C moves into B's place and the tail of two is erased.
    for (auto it = first; it != listeners_.end(); ++it) {
        if (pred(**it))
            removed->push_back(std::move(*it));
        else
            *kept++ = std::move(*it);
    }
    // The moved-from tail has to go before any listener is released, since code run by the release
    // may walk `listeners_`.
    listeners_.erase(kept, listeners_.end());
    for (RefPtr<EventListener>& listener : *removed) {
        // A dispatch under way may still hold this listener in its own buffer; clearing the flag
        // is what makes mayReceive turn it down.
        listener->registered_ = false;
        listener->node_ = nullptr;
        if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
            // Without this a listener added again later would still hold touches from its earlier
            // registration.
            static_cast<EventListenerTouchOneByOne*>(listener.get())->releaseAllClaims();
        }
    }
    // The removed ones are released last: a dying listener's callbacks may release nodes whose
    // destructors come back here, and by now the list is consistent.
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The flag does not tell which dispatcher holds the listener; one registered elsewhere gets
    // past this test but matches nothing in the search.
    if (!listener || !listener->registered_)
        return;
    removeIf([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeIf([&eventName](const EventListener& l) {
        return l.getType() == EventListener::Type::CUSTOM && l.getListenerID() == eventName;
    });
}

void EventDispatcher::removeEventListenersForTarget(EventTarget* node, bool recursive) {
    if (!node)
        return;
    // Fixed-priority listeners have no node and are therefore left alone.
    removeIf(
        [node, recursive](const EventListener& l) { return l.node_ && isTarget(l.node_, node, recursive); });
}

void EventDispatcher::removeAllEventListeners() {
    removeIf([](const EventListener&) { return true; });
}

// --- pausing -----------------------------------------------------------------------------------

template <typename Fn>
void EventDispatcher::forTarget(EventTarget* node, bool recursive, Fn fn) {
    if (!node)
        return;
    // `fn` must not add or remove listeners, as that would invalidate this loop; the two callers
    // only set a flag.
    for (RefPtr<EventListener>& listener : listeners_) {
        if (listener->node_ && isTarget(listener->node_, node, recursive))
            fn(*listener);
    }
}

void EventDispatcher::pauseEventListenersForTarget(EventTarget* node, bool recursive) {
    forTarget(node, recursive, [](EventListener& l) { l.paused_ = true; });
}

void EventDispatcher::resumeEventListenersForTarget(EventTarget* node, bool recursive) {
    forTarget(node, recursive, [](EventListener& l) { l.paused_ = false; });
}

bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    // Compares ids across all listener types and counts disabled and paused listeners too.
    return std::any_of(listeners_.begin(), listeners_.end(), [&listenerID](const RefPtr<EventListener>& l) {
        return l->getListenerID() == listenerID;
    });
}

// --- ordering ----------------------------------------------------------------------------------

void EventDispatcher::orderedListeners(EventListener::Type type, std::string_view listenerID,
                                       bool visibleOnly, Listeners& out) const {
    out.clear();
    auto matches = [type, listenerID](const EventListener& l) {
        return l.getType() == type && l.getListenerID() == listenerID;
    };
    // Fixed priorities below zero first.
    bool sceneGraph = false;
    // One pass collects the negative priorities and also notes whether there is a scene-graph
    // listener at all, so that events without one skip the tree walk and its temporary containers.
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (!matches(*listener))
            continue;
        if (listener->node_)
            sceneGraph = true;
        else if (listener->fixedPriority_ < 0)
            out.push_back(listener);
    }
    sortByFixedPriority(out.begin(), out.end());

    // Scene-graph listeners, front-most first: the reverse of the drawing order.
    if (sceneGraph) {
        // Plain pointers are enough here: `listeners_` retains the listeners while the order is
        // being built.
        std::unordered_map<EventTarget*, std::vector<EventListener*>> byNode;
        std::vector<EventTarget*> roots;
        for (const RefPtr<EventListener>& listener : listeners_) {
            EventTarget* node = listener->node_;
            // Nodes off the running tree are skipped here already; they would be refused anyway.
            if (!node || !matches(*listener) || !node->isEventTargetRunning())
                continue;
            byNode[node].push_back(listener.get());
            // Only trees that contain a matching listener are walked. Should there be several,
            // they are taken in the order in which their first listener was added.
            EventTarget* root = rootOf(node);
            if (std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(root);
        }
        for (EventTarget* root : roots) {
            std::vector<EventTarget*> drawn;
            root->collectTargetsInDrawingOrder(visibleOnly, drawn);
            // If A, B, C is the drawing order, C's listeners come first, then B's, then A's. Nodes
            // missing from `drawn`, such as those left out by `visibleOnly`, drop their listeners
            // here.
            for (auto node = drawn.rbegin(); node != drawn.rend(); ++node) {
                auto found = byNode.find(*node);
                if (found == byNode.end())
                    continue;
                // Listeners on the same node keep the order of addition, because `byNode` was
                // filled in list order.
                for (EventListener* l : found->second) out.emplace_back(l);
            }
        }
    }

    // Fixed priorities above zero last.
    const std::size_t after = out.size();
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (!listener->node_ && listener->fixedPriority_ > 0 && matches(*listener))
            out.push_back(listener);
    }
    sortByFixedPriority(out.begin() + std::ptrdiff_t(after), out.end());
}

bool EventDispatcher::mayReceive(const EventListener& listener) const {
    // Asked immediately before each call rather than once per dispatch, because an earlier
    // callback may have removed, disabled or paused this listener or taken its node off the
    // running tree.
    if (!listener.registered_ || !listener.enabled_ || listener.paused_)
        return false;
    return !listener.node_ || listener.node_->isEventTargetRunning();
}

// --- dispatch ----------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) {
        log("EventDispatcher: null event ignored");
        return;
    }
    // The type tag alone decides the downcast, so an event must carry the tag of its real class.
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::CUSTOM:
            dispatchCustom(static_cast<EventCustom*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchKeyboard(static_cast<EventKeyboard*>(event));
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(std::string_view eventName, void* userData) {
    // Tested before borrowing, so a disabled dispatcher does not touch the pool; dispatchCustom
    // tests again for events that come in through dispatchEvent.
    if (!enabled_)
        return;
    Lent<EventCustom> event(spareEvents_);
    event->name_.assign(eventName);  // keeps its capacity from earlier events
    event->userData_ = userData;
    // A stop left over from the event's previous use would end this dispatch after the first
    // listener.
    event->stopped_ = false;
    event->currentTarget_ = nullptr;
    dispatchCustom(&*event);
}

void EventDispatcher::setCustomEventObserver(CustomEventObserver observer) {
    // An empty function is stored as no observer, so dispatchCustom needs to test only the pointer
    // before calling.
    if (observer)
        observer_ = std::make_shared<const CustomEventObserver>(std::move(observer));
    else
        observer_.reset();
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    if (!touch) {
        log("EventDispatcher: touch event without a touch ignored");
        return;
    }
    // The event lives on the stack and ends with this call, so callbacks must not keep its
    // pointer.
    EventTouch event(code, touch);
    dispatchTouchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    if (!enabled_)
        return;
    if (observer_) {
        // Held for the call: the observer may replace itself.
        const std::shared_ptr<const CustomEventObserver> observer = observer_;
        (*observer)(event->getEventName(), event->getUserData());
    }
    Lent<Listeners> listeners(spareLists_);
    // Visibility is not asked for: custom events also reach listeners whose node is running but
    // hidden.
    orderedListeners(EventListener::Type::CUSTOM, event->getEventName(), false, *listeners);
    for (const RefPtr<EventListener>& listener : *listeners) {
        if (!mayReceive(*listener))
            continue;
        // A copy: the callback may remove its own listener, destroying the original.
        EventListenerCustom::Callback callback = static_cast<EventListenerCustom*>(listener.get())->callback_;
        // Null for a fixed-priority listener.
        event->currentTarget_ = listener->node_;
        callback(event);
        if (event->isStopped())
            break;
    }
    event->currentTarget_ = nullptr;
}

void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
    if (!enabled_ || event->getKeyCode() == EventKeyboard::KeyCode::NONE)
        return;
    Lent<Listeners> listeners(spareLists_);
    orderedListeners(EventListener::Type::KEYBOARD, EventListenerKeyboard::LISTENER_ID, false, *listeners);
    for (const RefPtr<EventListener>& listener : *listeners) {
        if (!mayReceive(*listener))
            continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
        // A copy: the callback may remove its own listener, destroying the original.
        EventListenerKeyboard::Callback callback =
            event->isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        // A listener may have only one of the two callbacks; the key then passes on to the next
        // listener.
        if (!callback)
            continue;
        event->currentTarget_ = listener->node_;
        callback(event->getKeyCode(), event);
        if (event->isStopped())
            break;
    }
    event->currentTarget_ = nullptr;
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    if (!enabled_ || !event->getTouch())
        return;
    Lent<Listeners> listeners(spareLists_);
    if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
        // Only visible nodes may claim a touch; a claim, once made, is seen through to its end.
        orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, EventListenerTouchOneByOne::LISTENER_ID, true,
                         *listeners);
        dispatchTouchBegan(event, *listeners);
    } else {
        // Moves, ends and cancels ignore visibility, so a node hidden in the middle of a drag
        // still gets the rest of the touch.
        claimersInOrder(event->getTouch(), *listeners);
        dispatchClaimedTouch(event, *listeners);
    }
    event->currentTarget_ = nullptr;
}

// A drag sends a move every frame and usually one listener holds the touch: walking the tree for
// the order is only worth it when several do.
void EventDispatcher::claimersInOrder(const Touch* touch, Listeners& claimers) const {
    claimers.clear();
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
            continue;
        if (static_cast<EventListenerTouchOneByOne*>(listener.get())->hasClaimed(touch))
            claimers.push_back(listener);
    }
    // With none or one there is nothing to order, and the list just collected is used as it is.
    if (claimers.size() < 2)
        return;
    // Replaces the collected claimers with the complete order for touches, including listeners
    // that hold nothing; dispatchClaimedTouch skips those.
    orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, EventListenerTouchOneByOne::LISTENER_ID, false,
                     claimers);
}

void EventDispatcher::dispatchTouchBegan(EventTouch* event, const Listeners& listeners) {
    Touch* touch = event->getTouch();
    for (const RefPtr<EventListener>& listener : listeners) {
        if (!mayReceive(*listener))
            continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        // A copy, as in the other dispatches, so the callback can be replaced or its listener
        // removed while it runs.
        auto onBegan = touchListener->onTouchBegan;
        if (!onBegan)
            continue;
        event->currentTarget_ = listener->node_;
        const bool claimed = onBegan(touch, event);
        // A listener removed by its own callback gets no claim.
        if (claimed && touchListener->registered_)
            touchListener->claim(touch);
        // Claiming alone does not end the walk: without swallowing, several listeners may claim
        // the same touch. A stopped event ends it too, but a claim made in that same call stands.
        if (event->isStopped() || (claimed && touchListener->isSwallowTouches()))
            break;
    }
}

void EventDispatcher::dispatchClaimedTouch(EventTouch* event, const Listeners& listeners) {
    Touch* touch = event->getTouch();
    const EventTouch::EventCode code = event->getEventCode();
    // Both ENDED and CANCELLED finish a touch; BEGAN does not come here, as dispatchTouchEvent
    // sends it to dispatchTouchBegan.
    const bool finishing = code != EventTouch::EventCode::MOVED;
    for (const RefPtr<EventListener>& listener : listeners) {
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        // Also catches a listener that an earlier callback in this loop removed, since removal
        // drops its claims.
        if (!touchListener->hasClaimed(touch))
            continue;
        // Every claim ends with the touch, even for listeners that are not called.
        if (finishing)
            touchListener->releaseClaim(touch);
        // Goes on instead of breaking when the event is stopped, so that the remaining claimers
        // still have their claims released above.
        if (!mayReceive(*listener) || event->isStopped())
            continue;
        std::function<void(Touch*, Event*)> callback;
        switch (code) {
            case EventTouch::EventCode::MOVED:
                callback = touchListener->onTouchMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = touchListener->onTouchEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = touchListener->onTouchCancelled;
                break;
            case EventTouch::EventCode::BEGAN:
                break;
        }
        // Moved, ended and cancelled callbacks are optional; a claim without them is still valid
        // and still released.
        if (!callback)
            continue;
        event->currentTarget_ = listener->node_;
        callback(touch, event);
    }
    // Claims of listeners left out of the order (their node left the running tree) end too.
    if (finishing) {
        for (const RefPtr<EventListener>& listener : listeners_) {
            if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
                continue;
            static_cast<EventListenerTouchOneByOne*>(listener.get())->releaseClaim(touch);
        }
    }
}

}  // namespace vt
