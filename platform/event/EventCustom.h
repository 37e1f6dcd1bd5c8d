#pragma once
// EventCustom: a named notification between parts of the game, with optional user data that
// the dispatcher never touches (the sender keeps it alive for the dispatch).
#include <string>

#include "event/Event.h"

namespace vt {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    // The dispatcher reuses its own events from one dispatch to the next.
    friend class EventDispatcher;
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace vt
