#pragma once
// EventListenerKeyboard: hears the keyboard's presses and releases. Scene-graph listeners hear
// them only while their node runs and is not paused, so a key reaches the screen on show.
// Main thread only.
#include <functional>

#include "event/EventKeyboard.h"
#include "event/EventListener.h"

namespace vt {

class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__keyboard";
    using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    // Autoreleased.
    static EventListenerKeyboard* create();
    // At least one of the two must be set before the listener is added.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

    Callback onKeyPressed;
    Callback onKeyReleased;

private:
    EventListenerKeyboard();
};

}  // namespace vt
