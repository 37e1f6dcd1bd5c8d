/*
 * Stores the type and id by which the dispatcher matches listeners to events.
 */
#include "event/EventListener.h"

#include <utility>

namespace vt {

EventListener::EventListener(Type type, std::string listenerID)
    : type_(type), listenerID_(std::move(listenerID)) {}

}  // namespace vt
