/*
 * Creates keyboard listeners under one shared id, autoreleased and without callbacks until the
 * caller sets them.
 */
#include "event/EventListenerKeyboard.h"

namespace vt {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}

}  // namespace vt
