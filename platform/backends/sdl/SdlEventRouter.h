#pragma once
// SdlEventRouter: turns SDL's window events into what the platform understands: the left mouse
// button as the one touch (id 0), touch-screen fingers as further touches, focus loss as a touch
// cancel, minimise/hide and restore as the application's background and foreground, and a
// closed window or Ctrl+Q as a quit that first lets the app save as it would going to the
// background, and the game's keys (Esc, Enter, Space, Tab, arrows, 1-3, M) as keyboard events
// through the director's dispatcher.
//
// Positions arrive in window points (mouse) or 0..1 of the window (fingers), are scaled into
// drawable pixels (more than points on high-DPI screens) and mapped through the same Letterbox
// that draws the frame (PointerMapping), so a click hits what is drawn under it at any window shape.
// Not owned: the view and the application must outlive the router. Main thread only.
#include <SDL2/SDL_events.h>

#include <map>

#include "backends/gles2/PointerMapping.h"
#include "base/Types.h"
#include "event/EventKeyboard.h"

namespace vt {

class Application;
class GLView;

class SdlEventRouter {
public:
    static constexpr int MOUSE_TOUCH_ID = 0;

    SdlEventRouter(GLView& view, Application& app);

    // The window's size in points and its drawable's in pixels; the view's frame is shown
    // letterboxed in the drawable.
    void setWindowGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // A window whose drawable has as many pixels as it has points.
    void setWindowSize(int width, int height) { setWindowGeometry(width, height, width, height); }
    // Handles one event; false once the app should quit (after its save).
    bool handle(const SDL_Event& event);

    bool isInBackground() const { return background_; }
    bool isQuitRequested() const { return quit_; }
    // Sends the application to the background (once) and asks for the quit.
    void requestQuit();

private:
    Vec2 fromWindowPoints(int x, int y) const;
    Vec2 fromFinger(float x, float y) const;
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleFinger(const SDL_TouchFingerEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    static EventKeyboard::KeyCode keyCodeOf(const SDL_Keysym& key);
    void cancelTouches();
    void enterBackground();
    void enterForeground();

    GLView& view_;
    Application& app_;
    PointerMapping mapping_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;  // finger → touch id
    int nextFingerTouchId_ = 1;
    bool background_ = false;
    // The music was playing when the window went to the background, and is paused until it is back.
    bool musicPausedByUs_ = false;
    bool quit_ = false;
};

}  // namespace vt
