#include "backends/sdl/SdlEventRouter.h"

#include <SDL2/SDL_hints.h>

#include <utility>

#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt {

SdlEventRouter::SdlEventRouter(GLView& view, Application& app) : view_(view), app_(app) {
    // SDL drops a click it reads within 10 ms of the window taking the focus, timed when it reads
    // the events: a game busy for a moment then loses a click made long after the focus came.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const Size& frame = view_.getFrameSize();
    setWindowSize(int(frame.width), int(frame.height));
}

void SdlEventRouter::setWindowGeometry(int windowWidth, int windowHeight, int drawableWidth,
                                       int drawableHeight) {
    mapping_ = PointerMapping(view_.getFrameSize(), windowWidth, windowHeight, drawableWidth, drawableHeight);
}

Vec2 SdlEventRouter::fromWindowPoints(int x, int y) const {
    return mapping_.toFrame(float(x), float(y));
}

Vec2 SdlEventRouter::fromFinger(float x, float y) const {
    return mapping_.drawableToFrame(x * float(mapping_.drawableWidth()),
                                    y * float(mapping_.drawableHeight()));
}

bool SdlEventRouter::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send synthetic mouse events; the finger events already count.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                !background_) {
                mouseDown_ = true;
                view_.handleTouchesBegin(MOUSE_TOUCH_ID, fromWindowPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
                view_.handleTouchesMove(MOUSE_TOUCH_ID, fromWindowPoints(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                view_.handleTouchesEnd(MOUSE_TOUCH_ID, fromWindowPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL))
                requestQuit();
            else
                handleKey(event.key);
            break;
        case SDL_KEYUP:
            handleKey(event.key);
            break;
        case SDL_QUIT:
            requestQuit();
            break;
        default:
            break;
    }
    return !quit_;
}

EventKeyboard::KeyCode SdlEventRouter::keyCodeOf(const SDL_Keysym& key) {
    using Key = EventKeyboard::KeyCode;
    // Ctrl and Alt make shortcuts of the window's own (Ctrl+Q, Alt+Enter), not game keys.
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))
        return Key::NONE;
    switch (key.sym) {
        case SDLK_ESCAPE:
            return Key::ESCAPE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::ENTER;
        case SDLK_SPACE:
            return Key::SPACE;
        case SDLK_TAB:
            return Key::TAB;
        case SDLK_LEFT:
            return Key::LEFT_ARROW;
        case SDLK_RIGHT:
            return Key::RIGHT_ARROW;
        case SDLK_UP:
            return Key::UP_ARROW;
        case SDLK_DOWN:
            return Key::DOWN_ARROW;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::KEY_1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::KEY_2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::KEY_3;
        case SDLK_m:
            return Key::KEY_M;
        case SDLK_h:
            return Key::KEY_H;
        default:
            return Key::NONE;
    }
}

void SdlEventRouter::handleKey(const SDL_KeyboardEvent& event) {
    EventKeyboard::KeyCode key = keyCodeOf(event.keysym);
    if (key == EventKeyboard::KeyCode::NONE || background_ || quit_)
        return;
    EventKeyboard keyboard(key, event.type == SDL_KEYDOWN, event.repeat != 0,
                           (event.keysym.mod & KMOD_SHIFT) != 0);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&keyboard);
}

void SdlEventRouter::handleFinger(const SDL_TouchFingerEvent& event) {
    Vec2 at = fromFinger(event.x, event.y);
    auto it = fingers_.find(event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (background_ || it != fingers_.end())
            return;
        int id = nextFingerTouchId_++;
        fingers_.emplace(event.fingerId, id);
        view_.handleTouchesBegin(id, at);
        return;
    }
    if (it == fingers_.end())
        return;  // a finger that went down before focus was lost, or never
    if (event.type == SDL_FINGERMOTION) {
        view_.handleTouchesMove(it->second, at);
    } else {
        view_.handleTouchesEnd(it->second, at);
        fingers_.erase(it);
    }
}

void SdlEventRouter::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouches();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        default:
            break;
    }
}

void SdlEventRouter::cancelTouches() {
    // The button may be released outside the window, where we would never hear of it.
    mouseDown_ = false;
    fingers_.clear();
    view_.cancelAllTouches();
}

void SdlEventRouter::enterBackground() {
    if (background_)
        return;
    background_ = true;
    cancelTouches();
    // A phone's host silences a hidden game; on the desktop that is ours to do.
    AudioEngine* audio = AudioEngine::getInstance();
    musicPausedByUs_ = audio && audio->isBackgroundMusicPlaying();
    if (musicPausedByUs_) {
        audio->pauseBackgroundMusic();
        debug("SdlEventRouter: music paused in the background");
    }
    app_.applicationDidEnterBackground();
    // A hidden app may be ended at any moment: its saves are on disk before this returns.
    FileWriter::getInstance()->flush();
}

void SdlEventRouter::enterForeground() {
    if (!background_ || quit_)
        return;
    background_ = false;
    app_.applicationWillEnterForeground();
    // Only music this router paused: what the game paused or stopped stays so.
    AudioEngine* audio = AudioEngine::getInstance();
    if (std::exchange(musicPausedByUs_, false) && audio) {
        audio->resumeBackgroundMusic();
        debug("SdlEventRouter: music resumed in the foreground");
    }
}

void SdlEventRouter::requestQuit() {
    if (quit_)
        return;
    // The save a phone makes on its way to the background is the one a quit needs.
    enterBackground();
    quit_ = true;
}

}  // namespace vt
