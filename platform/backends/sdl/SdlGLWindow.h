#pragma once
// SdlGLWindow: an SDL2 window with a GL ES 2 context (RGBA 8/8/8/8, depth 24, stencil 8) made
// current on the calling thread. The desktop runtime shows one; the offscreen renderer keeps a
// hidden one (with SDL_VIDEODRIVER=offscreen no display is needed).
//
// Owns the window and the context and holds a reference on SDL's video subsystem; everything
// goes in the destructor. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/WindowPlacement.h"

struct SDL_Window;

namespace vt {

class Image;

class SdlGLWindow {
public:
    struct Options {
        std::string title = "Vantrel";
        int width = 640, height = 1136;  // window size in screen points
        bool hidden = false;
        bool vsync = true;
        // Scales the window (keeping its aspect ratio) to 85 % of the screen's usable height, or
        // of its width where that is the tighter side.
        bool sizeToScreen = false;
        bool resizable = false;
        // Where the window was last time: clamped to this run's screens, it overrides the size
        // above and sizeToScreen.
        std::optional<WindowPlacement> placement;
        // Uses SDL's offscreen video driver (no display needed) unless SDL_VIDEODRIVER names one.
        bool preferOffscreen = false;
    };
    // Null, with a log line naming SDL's reason, when there is no video device or no GL ES 2.
    static std::unique_ptr<SdlGLWindow> create(const Options& options);
    ~SdlGLWindow();
    SdlGLWindow(const SdlGLWindow&) = delete;
    SdlGLWindow& operator=(const SdlGLWindow&) = delete;

    SDL_Window* window() const { return window_; }
    // The GL frame buffer size in pixels (may differ from the window size on HiDPI screens).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    void swap();
    // Desktop full screen (the window covers its screen at the desktop's mode; no mode switch).
    bool isFullScreen() const;
    void setFullScreen(bool on);
    // Position and size in screen points, and the full-screen state.
    WindowPlacement placement() const;
    // The usable area of every screen, in screen points.
    static std::vector<WindowPlacement::Area> usableScreens();
    // True when the swap waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // Sets the window icon from the decoded picture of `imageFile`; an empty one (the file was
    // missing or broken): false + log.
    bool setIcon(const Image& image, const std::string& imageFile);

private:
    SdlGLWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace vt
