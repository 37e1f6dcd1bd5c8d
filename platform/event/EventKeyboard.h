#pragma once
// EventKeyboard: a key of a hardware keyboard went down (or repeats while held) or came up. The
// runtime turns its window system's keys into these; keys the runtime keeps for itself (quit,
// full screen, screenshots) never arrive here. Main thread only.
#include "event/Event.h"

namespace vt {

class EventKeyboard : public Event {
public:
    // The keys the platform passes on; everything else is NONE and not dispatched.
    enum class KeyCode {
        NONE,
        ESCAPE,
        ENTER,
        SPACE,
        TAB,
        LEFT_ARROW,
        RIGHT_ARROW,
        UP_ARROW,
        DOWN_ARROW,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_M,
        KEY_H,
    };

    EventKeyboard(KeyCode key, bool pressed, bool repeat = false, bool shift = false)
        : Event(Type::KEYBOARD), key_(key), pressed_(pressed), repeat_(repeat), shift_(shift) {}
    KeyCode getKeyCode() const { return key_; }
    // True for a press (also each auto-repeat while held), false for the release.
    bool isPressed() const { return pressed_; }
    // A press sent again by the keyboard's auto-repeat.
    bool isRepeat() const { return repeat_; }
    bool isShiftDown() const { return shift_; }

private:
    KeyCode key_;
    bool pressed_;
    bool repeat_;
    bool shift_;
};

}  // namespace vt
