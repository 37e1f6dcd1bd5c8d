#pragma once
// EventListener: the base of every listener. The dispatcher retains a listener from the moment
// it is added until it is removed; a listener belongs to at most one dispatcher at a time.
//
// A listener has either a scene-graph priority (a node: called front-most first, only while the
// node is running and not paused) or a fixed priority (a non-zero number: negative ones before
// all scene-graph listeners, positive ones after, lower first).
// Main thread only.
#include <string>

#include "base/Ref.h"

namespace vt {

class EventTarget;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, CUSTOM, KEYBOARD };

    Type getType() const { return type_; }
    // Which events the listener receives: a fixed id for touches and keys, the event name for
    // custom ones.
    const std::string& getListenerID() const { return listenerID_; }

    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }

    // The node for scene-graph priority, else null.
    EventTarget* getSceneGraphPriority() const { return node_; }
    // 0 for scene-graph listeners.
    int getFixedPriority() const { return fixedPriority_; }

    // False when the callbacks the listener needs are missing; the dispatcher refuses it.
    virtual bool checkAvailable() const = 0;

protected:
    EventListener(Type type, std::string listenerID);

private:
    friend class EventDispatcher;
    Type type_;
    std::string listenerID_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    EventTarget* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long orderOfAddition_ = 0;
};

}  // namespace vt
