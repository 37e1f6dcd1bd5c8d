#include "backends/web/browser/CanvasInput.h"

#include <emscripten/html5.h>

#include "app/AppLifecycle.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt {

namespace {

// Where the canvas's top-left corner lies in the window's client area, as a mouse press on it
// tells: moves and releases are heard on the window (a drag may leave the canvas).
long canvasLeft = 0, canvasTop = 0;

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* input) {
    if (event->button != 0)
        return EM_FALSE;
    auto& self = *static_cast<CanvasInput*>(input);
    CanvasInput::Phase phase = CanvasInput::Phase::MOVED;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        canvasLeft = event->clientX - event->targetX;
        canvasTop = event->clientY - event->targetY;
        phase = CanvasInput::Phase::BEGAN;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        phase = CanvasInput::Phase::ENDED;
    } else if ((event->buttons & 1) == 0) {
        // Let go where the page did not hear it (outside the browser's window).
        phase = CanvasInput::Phase::CANCELLED;
    }
    self.pointer(phase, 0, true, float(event->clientX - canvasLeft), float(event->clientY - canvasTop));
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* input) {
    auto& self = *static_cast<CanvasInput*>(input);
    CanvasInput::Phase phase = CanvasInput::Phase::MOVED;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        phase = CanvasInput::Phase::BEGAN;
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        phase = CanvasInput::Phase::ENDED;
    else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
        phase = CanvasInput::Phase::CANCELLED;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged)
            self.pointer(phase, touch.identifier, false, float(touch.targetX), float(touch.targetY));
    }
    // Handled here: no scrolling or zooming of the page, and no mouse events made up from touches.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* input) {
    auto& self = *static_cast<CanvasInput*>(input);
    const bool shortcut = event->ctrlKey || event->altKey || event->metaKey;
    // The page's own keys (Tab, Space, arrows) do not move focus or scroll when the game takes them.
    return self.key(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat, event->shiftKey, shortcut);
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* input) {
    // A button may be let go outside the page, where we would never hear of it.
    static_cast<CanvasInput*>(input)->cancelTouches();
    return EM_FALSE;
}

}  // namespace

CanvasInput::CanvasInput(GLView& view, const AppLifecycle& lifecycle) : view_(view), lifecycle_(lifecycle) {
    const Size& frame = view_.getFrameSize();
    mapping_ =
        PointerMapping(frame, int(frame.width), int(frame.height), int(frame.width), int(frame.height));
}

CanvasInput::~CanvasInput() {
    emscripten_html5_remove_all_event_listeners();
}

void CanvasInput::listen(const char* canvas) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(canvas, this, false, onMouse);
    emscripten_set_mousemove_callback(window, this, false, onMouse);
    emscripten_set_mouseup_callback(window, this, false, onMouse);
    emscripten_set_touchstart_callback(canvas, this, false, onTouch);
    emscripten_set_touchmove_callback(canvas, this, false, onTouch);
    emscripten_set_touchend_callback(canvas, this, false, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, false, onTouch);
    emscripten_set_keydown_callback(window, this, false, onKey);
    emscripten_set_keyup_callback(window, this, false, onKey);
    emscripten_set_blur_callback(window, this, false, onBlur);
}

Vec2 CanvasInput::pointer(Phase phase, long pointer, bool mouse, float cssX, float cssY) {
    const Vec2 at = mapping_.toFrame(cssX, cssY);
    if (mouse) {
        if (phase == Phase::BEGAN) {
            if (lifecycle_.isInBackground())
                return at;
            // Pressed again: the release of the last press was never heard.
            if (mouseDown_)
                view_.handleTouchesCancel(MOUSE_TOUCH_ID, at);
            mouseDown_ = true;
            view_.handleTouchesBegin(MOUSE_TOUCH_ID, at);
        } else if (mouseDown_) {
            if (phase == Phase::MOVED)
                view_.handleTouchesMove(MOUSE_TOUCH_ID, at);
            else
                mouseDown_ = false;
            if (phase == Phase::ENDED)
                view_.handleTouchesEnd(MOUSE_TOUCH_ID, at);
            else if (phase == Phase::CANCELLED)
                view_.handleTouchesCancel(MOUSE_TOUCH_ID, at);
        }
        return at;
    }
    auto it = touches_.find(pointer);
    if (phase == Phase::BEGAN) {
        if (it != touches_.end() || lifecycle_.isInBackground())
            return at;
        const int id = nextTouchId_++;
        touches_.emplace(pointer, id);
        view_.handleTouchesBegin(id, at);
        return at;
    }
    if (it == touches_.end())
        return at;  // a finger that went down before the touches were cancelled, or never
    if (phase == Phase::MOVED) {
        view_.handleTouchesMove(it->second, at);
        return at;
    }
    if (phase == Phase::ENDED)
        view_.handleTouchesEnd(it->second, at);
    else
        view_.handleTouchesCancel(it->second, at);
    touches_.erase(it);
    return at;
}

EventKeyboard::KeyCode CanvasInput::keyCodeOf(const std::string& name) {
    using Key = EventKeyboard::KeyCode;
    static const std::map<std::string, Key> keys = {
        {"Escape", Key::ESCAPE},
        {"Enter", Key::ENTER},
        {" ", Key::SPACE},
        {"Tab", Key::TAB},
        {"ArrowLeft", Key::LEFT_ARROW},
        {"ArrowRight", Key::RIGHT_ARROW},
        {"ArrowUp", Key::UP_ARROW},
        {"ArrowDown", Key::DOWN_ARROW},
        {"1", Key::KEY_1},
        {"2", Key::KEY_2},
        {"3", Key::KEY_3},
        {"m", Key::KEY_M},
        {"M", Key::KEY_M},
        {"h", Key::KEY_H},
        {"H", Key::KEY_H},
    };
    auto it = keys.find(name);
    return it == keys.end() ? Key::NONE : it->second;
}

bool CanvasInput::key(const std::string& name, bool pressed, bool repeat, bool shift, bool shortcut) {
    // Ctrl, Alt and Meta make the browser's shortcuts, not game keys.
    const EventKeyboard::KeyCode code = shortcut ? EventKeyboard::KeyCode::NONE : keyCodeOf(name);
    if (code == EventKeyboard::KeyCode::NONE || lifecycle_.isInBackground())
        return false;
    EventKeyboard keyboard(code, pressed, repeat, shift);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&keyboard);
    return true;
}

void CanvasInput::cancelTouches() {
    mouseDown_ = false;
    touches_.clear();
    view_.cancelAllTouches();
}

}  // namespace vt
