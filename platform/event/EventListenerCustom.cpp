/*
 * Builds custom listeners that use the event name as their listener id, which the dispatcher
 * compares with an event's name.
 */
#include "event/EventListenerCustom.h"

#include <utility>

namespace vt {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    // Leaves the caller without a reference of its own to release.
    listener->autorelease();
    return listener;
}

EventListenerCustom::EventListenerCustom(const std::string& eventName, Callback callback)
    : EventListener(Type::CUSTOM, eventName), callback_(std::move(callback)) {}

}  // namespace vt
