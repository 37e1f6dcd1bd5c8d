#pragma once
// CanvasInput: the page's mouse, touch and keyboard as the platform understands them. The left
// mouse button is the one touch (id 0), fingers are further touches, a lost focus cancels them,
// and the game's keys (Esc, Enter, Space, Tab, arrows, 1-3, M, H) go through the director's
// dispatcher as keyboard events, as in the desktop window.
//
// Browsers report positions in CSS pixels from the canvas's top-left corner; they are mapped
// into the frame through the PointerMapping that the runtime keeps in step with the canvas's
// size and the letterbox that draws it. Not owned: the view and the life cycle must outlive
// this. Main thread only.
#include <map>
#include <string>

#include "backends/gles2/PointerMapping.h"
#include "base/Types.h"
#include "event/EventKeyboard.h"

namespace vt {

class AppLifecycle;
class GLView;

class CanvasInput {
public:
    static constexpr int MOUSE_TOUCH_ID = 0;
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };

    CanvasInput(GLView& view, const AppLifecycle& lifecycle);
    ~CanvasInput();
    CanvasInput(const CanvasInput&) = delete;
    CanvasInput& operator=(const CanvasInput&) = delete;

    // Registers the page's callbacks on `canvas` (a CSS selector) and the window.
    void listen(const char* canvas);
    void setMapping(const PointerMapping& mapping) { mapping_ = mapping; }
    const PointerMapping& mapping() const { return mapping_; }

    // One pointer change at CSS pixels; returns the frame point it maps to. `pointer` is the
    // browser's (the mouse, or a touch identifier), each held pointer one touch of the view.
    Vec2 pointer(Phase phase, long pointer, bool mouse, float cssX, float cssY);
    // A key by its DOM name ("Escape", "ArrowLeft", "m", ...); false when the game has no use for it.
    bool key(const std::string& name, bool pressed, bool repeat, bool shift, bool shortcut);
    static EventKeyboard::KeyCode keyCodeOf(const std::string& name);
    void cancelTouches();

private:
    GLView& view_;
    const AppLifecycle& lifecycle_;
    PointerMapping mapping_;
    bool mouseDown_ = false;
    std::map<long, int> touches_;  // touch identifier → the view's touch id
    int nextTouchId_ = 1;
};

}  // namespace vt
