#pragma once
// EventDispatcher: delivers touches, keys and custom events to listeners in priority order.
//
// Order for one event: fixed priorities below zero (lower first), then scene-graph listeners
// front-most first (the reverse of drawing order: the node drawn last is asked first), then
// fixed priorities above zero. Equal priorities go by order of addition. A scene-graph listener
// takes part only while its node is running and not paused; for touches the node and all its
// ancestors must also be visible before it may claim a touch.
//
// Ownership: listeners are retained from add to remove; nodes are not retained (a node removes
// its own listeners when it dies). Listener callbacks may add or remove listeners and nodes and
// dispatch further events: a listener added during a dispatch first hears the next event, one
// removed during a dispatch is not called again.
//
// Memory: removing, pausing or resuming the listeners of a node that has none allocates nothing,
// and a dispatch reuses the buffers of earlier ones (one set per nesting depth), so a frame that
// only dispatches allocates nothing once the buffers have grown.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefPtr.h"
#include "event/EventCustom.h"
#include "event/EventKeyboard.h"
#include "event/EventListener.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventTouch.h"

namespace vt {

class Event;
class EventCustom;
class EventTarget;
class Touch;

class EventDispatcher {
public:
    using CustomEventObserver = std::function<void(const std::string& name, void* userData)>;

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // False + log for null, incomplete or already registered listeners, a null node, or a
    // fixed priority of 0 (reserved for the scene graph).
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, EventTarget* node);
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener with fixed priority 1; the dispatcher holds the only reference.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForTarget(EventTarget* node, bool recursive = false);
    void removeAllEventListeners();

    // Paused listeners stay registered but receive nothing (a node that leaves the screen).
    void pauseEventListenersForTarget(EventTarget* node, bool recursive = false);
    void resumeEventListenersForTarget(EventTarget* node, bool recursive = false);

    void dispatchEvent(Event* event);
    // `eventName` is copied into a reused event: it need not outlive the call.
    void dispatchCustomEvent(std::string_view eventName, void* userData = nullptr);
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);

    // A disabled dispatcher delivers nothing (the observer hears nothing either).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Called for every custom event before any listener; an empty function removes it.
    void setCustomEventObserver(CustomEventObserver observer);

    std::size_t getListenerCount() const { return listeners_.size(); }
    bool hasEventListener(const std::string& listenerID) const;

private:
    // Buffers lent to one removal or dispatch and given back after it; nested ones take others.
    template <typename T>
    class Lent {
    public:
        explicit Lent(std::vector<std::unique_ptr<T>>& pool);
        ~Lent();
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        T& operator*() const { return *item_; }
        T* operator->() const { return item_.get(); }

    private:
        std::vector<std::unique_ptr<T>>& pool_;
        std::unique_ptr<T> item_;
    };
    using ListenerList = std::vector<RefPtr<EventListener>>;

    bool addListener(EventListener* listener, EventTarget* node, int fixedPriority);
    template <typename Pred>
    void removeIf(Pred pred);
    template <typename Fn>
    void forTarget(EventTarget* node, bool recursive, Fn fn);

    // Fills `out` with the listeners of `type` and `listenerID` in calling order, retained for
    // the dispatch. With `visibleOnly`, scene-graph listeners under an invisible node are left out.
    void orderedListeners(EventListener::Type type, std::string_view listenerID, bool visibleOnly,
                          ListenerList& out) const;
    // Fills `out` with the touch listeners holding `touch`, in calling order (possibly with others
    // that hold nothing).
    void claimersInOrder(const Touch* touch, ListenerList& out) const;
    bool mayReceive(const EventListener& listener) const;
    static void sortByFixedPriority(ListenerList::iterator first, ListenerList::iterator last);

    void dispatchCustom(EventCustom* event);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboard(EventKeyboard* event);
    void dispatchTouchBegan(EventTouch* event, const std::vector<RefPtr<EventListener>>& listeners);
    void dispatchClaimedTouch(EventTouch* event, const std::vector<RefPtr<EventListener>>& listeners);

    std::vector<RefPtr<EventListener>> listeners_;
    unsigned long long nextOrderOfAddition_ = 0;
    bool enabled_ = true;
    // Shared so that a dispatch keeps the observer alive while it replaces itself.
    std::shared_ptr<const CustomEventObserver> observer_;
    std::vector<std::unique_ptr<ListenerList>> spareLists_;
    std::vector<std::unique_ptr<EventCustom>> spareEvents_;
};

}  // namespace vt
