#pragma once
// Event: what the dispatcher hands to listeners. Events live on the dispatching caller's stack;
// listeners must not keep the pointer after their callback returns.
// Main thread only.

namespace vt {

class EventTarget;

class Event {
public:
    enum class Type { TOUCH, CUSTOM, KEYBOARD };

    virtual ~Event() = default;
    Type getType() const { return type_; }

    // No listener after the current one receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    // The node of the scene-graph listener being called; null for fixed-priority listeners.
    EventTarget* getCurrentTarget() const { return currentTarget_; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool stopped_ = false;
    EventTarget* currentTarget_ = nullptr;
};

}  // namespace vt
