#pragma once
// EventListenerCustom: receives the custom events of one name.
// Main thread only.
#include <functional>
#include <string>

#include "event/EventListener.h"

namespace vt {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Autoreleased.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return getListenerID(); }
    bool checkAvailable() const override { return static_cast<bool>(callback_); }

private:
    friend class EventDispatcher;
    EventListenerCustom(const std::string& eventName, Callback callback);
    Callback callback_;
};

}  // namespace vt
