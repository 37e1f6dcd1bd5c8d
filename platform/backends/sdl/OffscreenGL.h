#pragma once
// OffscreenGL: the GL ES 2 renderer with no window on screen, for screenshots of headless runs
// and for render tests. It keeps a hidden SDL window only for its context and draws every frame
// into a frame buffer of exactly the requested size, so what it reads back does not depend on
// the window system. It uses SDL's offscreen video driver (Mesa gives a real GL ES context with
// no display) unless SDL_VIDEODRIVER names another.
//
// Use: make one, hand renderer() to the director (or to HeadlessRuntime), run frames, then
// saveScreenshot() reads the frame buffer as the last frame left it.
//
// Ownership: owns the window, context, frame buffer and renderer. Destroy it after the director
// stopped using the renderer (HeadlessRuntime's destructor resets the director). Only one may
// exist at a time. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"

namespace vt {

class GLFrameBuffer;
class GLRenderer;
class Renderer;
class SdlGLWindow;

class OffscreenGL {
public:
    // Null, with a log line saying why, when no GL ES 2 context or frame buffer of that size
    // can be made.
    static std::unique_ptr<OffscreenGL> create(Size framePixels);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // The renderer drawing into the frame buffer; lives as long as this object.
    Renderer& renderer();
    GLRenderer& glRenderer();
    Size getFramePixels() const { return framePixels_; }

    // The last frame's pixels, RGBA8 rows top to bottom (width * height * 4 bytes).
    std::vector<std::uint8_t> readPixels();
    // Writes the last frame as a PNG; false + log when it cannot be written.
    bool saveScreenshot(const std::string& path);

private:
    OffscreenGL() = default;

    Size framePixels_;
    std::unique_ptr<SdlGLWindow> window_;
    std::unique_ptr<GLFrameBuffer> target_;
    std::unique_ptr<GLRenderer> renderer_;
};

}  // namespace vt
