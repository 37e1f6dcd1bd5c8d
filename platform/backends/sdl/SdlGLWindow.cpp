/*
 * Makes an SDL window with a GL ES 2 context and answers for its sizes, swap, full-screen state,
 * placement and icon. create() starts the video subsystem, sets the GL attributes, settles size
 * and place, then makes the window and after it the context; once the object exists, a failed step
 * returns null and the destructor undoes what was done. The size, swap, full-screen, placement and
 * icon methods hand window_ to SDL unchecked, so they rely on create() having succeeded.
 */
#include "backends/sdl/SdlGLWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "resource/Image.h"

namespace vt {

namespace {

// A first window a little smaller than the screen, so its title bar and the panels stay in view.
constexpr double kShareOfScreen = 0.85;

// Scales both sides by the smaller of the two ratios, so the aspect stays and neither side passes
// its share; a small window grows too. For 640x1136 on a usable 1920x1040 the ratios are about
// 0.78 by height and 2.55 by width, giving about 498x884. Only display 0 is asked, and the size
// stays as given when its bounds cannot be had.
void sizeToScreen(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0 || width <= 0 ||
        height <= 0)
        return;
    double scale = std::min(kShareOfScreen * usable.h / height, kShareOfScreen * usable.w / width);
    width = std::max(1, int(width * scale));
    height = std::max(1, int(height * scale));
}

}  // namespace

std::unique_ptr<SdlGLWindow> SdlGLWindow::create(const Options& options) {
    // SDL never picks the offscreen driver by itself, and a hidden window has no use for the
    // user's display; the hint only matters when video is not running yet.
    bool offscreen =
        options.preferOffscreen && !SDL_getenv("SDL_VIDEODRIVER") && !SDL_WasInit(SDL_INIT_VIDEO);
    if (offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // SDL reads the hint while video starts; resetting it here keeps it from steering a later
    // start of the subsystem.
    if (offscreen)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (failed != 0) {
        log("SdlGLWindow: no video device: %s", SDL_GetError());
        return nullptr;
    }
    // Made only after video has started, because the destructor gives back one reference on the
    // subsystem unconditionally.
    std::unique_ptr<SdlGLWindow> made(new SdlGLWindow());
    // GL ES 2 only: the same calls and shaders as on the phone.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // SDL reads these attributes when it makes the window and the context, so they must all be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int width = options.width, height = options.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool fullScreen = false;
    if (options.placement && options.placement->isKnown()) {
        // Listing the screens needs the video subsystem to be running, which it is by now.
        WindowPlacement placed = options.placement->clampedTo(usableScreens());
        x = placed.x, y = placed.y, width = placed.width, height = placed.height;
        fullScreen = placed.fullScreen;
    } else if (options.sizeToScreen) {
        sizeToScreen(width, height);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0) |
                   (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    made->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!made->window_) {
        log("SdlGLWindow: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    made->context_ = SDL_GL_CreateContext(made->window_);
    if (!made->context_) {
        log("SdlGLWindow: no GL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    if (options.vsync) {
        // The interval applies to the current context, which SDL_GL_CreateContext has just made
        // current. A refusal is not fatal: vsync_ stays false and the window is still returned.
        made->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        if (!made->vsync_)
            log("SdlGLWindow: no vsync (%s); frames are paced by the clock", SDL_GetError());
    }
    return made;
}

// Also runs for a half-made object, hence the null checks. The context goes before its window, and
// video last; SDL counts the subsystem's users, so another holder keeps it running.
SdlGLWindow::~SdlGLWindow() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGLWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlGLWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlGLWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

bool SdlGLWindow::isFullScreen() const {
    // The desktop flag contains the plain full-screen bit, so the whole mask is compared; a
    // non-zero test would also accept a mode-switching full screen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlGLWindow::setFullScreen(bool on) {
    if (on == isFullScreen())
        return;
    // A failure is only logged; isFullScreen() asks SDL afresh, so it goes on reporting the real
    // state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("SdlGLWindow: cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
}

WindowPlacement SdlGLWindow::placement() const {
    WindowPlacement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    p.fullScreen = isFullScreen();
    return p;
}

std::vector<WindowPlacement::Area> SdlGLWindow::usableScreens() {
    std::vector<WindowPlacement::Area> screens;
    // A negative count, SDL's error result, skips the loop; the empty list makes clampedTo()
    // return a placement unchanged.
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
}

bool SdlGLWindow::setIcon(const Image& image, const std::string& imageFile) {
    if (image.isEmpty()) {
        log("SdlGLWindow: no icon (%s unreadable)", imageFile.c_str());
        return false;
    }
    // Pictures are kept premultiplied; the window system wants straight alpha.
    std::vector<std::uint8_t> pixels = image.getData();
    // Divides the alpha back out of each colour: 64 stored at alpha 128 becomes 64 * 255 / 128 =
    // 127. Alpha 0 would divide by zero and 255 changes nothing, so both are skipped; the cap
    // holds a colour larger than its alpha at 255.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c) pixels[i + c] = std::uint8_t(std::min(255u, pixels[i + c] * 255u / a));
    }
    // The surface borrows this memory instead of copying it, so `pixels` must outlive it; freeing
    // the surface leaves the vector alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), image.getWidth(), image.getHeight(), 32, image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlGLWindow: no icon: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace vt
