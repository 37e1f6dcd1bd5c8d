/*
 * Draws into a frame buffer of fixed size and gives the result back as raw pixels or a PNG.
 * create() makes the window, the frame buffer and the renderer in that order, because the later
 * two need the window's GL context, and gives up at the first that fails. The destructor releases
 * them in reverse.
 */
#include "backends/sdl/OffscreenGL.h"

#include "backends/gles2/GLFrameBuffer.h"
#include "backends/gles2/GLRenderer.h"
#include "backends/gles2/GLScreenshot.h"
#include "backends/sdl/SdlGLWindow.h"
#include "base/Log.h"

namespace vt {

std::unique_ptr<OffscreenGL> OffscreenGL::create(Size framePixels) {
    // Written as a negated test so that a NaN size is refused too, since NaN >= 1 is false.
    if (!(framePixels.width >= 1 && framePixels.height >= 1)) {
        log("OffscreenGL: frame size %gx%g is not usable", framePixels.width, framePixels.height);
        return nullptr;
    }
    std::unique_ptr<OffscreenGL> made(new OffscreenGL());
    // Drops fractions, so 640.7x480.2 becomes 640x480 and the buffer agrees with the whole numbers
    // used when reading back.
    made->framePixels_ = Size(float(int(framePixels.width)), float(int(framePixels.height)));
    SdlGLWindow::Options options;
    options.width = 16;
    options.height = 16;
    options.hidden = true;
    options.preferOffscreen = true;
    options.vsync = false;  // offscreen frames run as fast as the CPU allows
    made->window_ = SdlGLWindow::create(options);
    if (!made->window_) {
        log("OffscreenGL: no GL ES 2 context; screenshots are not available");
        return nullptr;
    }
    made->target_ = std::make_unique<GLFrameBuffer>(made->framePixels_);
    if (!made->target_->isComplete()) {
        log("OffscreenGL: no %gx%g frame buffer; screenshots are not available", made->framePixels_.width,
            made->framePixels_.height);
        return nullptr;
    }
    // Bound before the renderer is made, so that drawing goes here and not to the 16x16 window.
    made->target_->bind();
    made->renderer_ = std::make_unique<GLRenderer>();
    if (!made->renderer_->isReady()) {
        log("OffscreenGL: the renderer cannot draw; screenshots are not available");
        return nullptr;
    }
    return made;
}

OffscreenGL::~OffscreenGL() {
    // GL objects go while the context is still current.
    renderer_.reset();
    target_.reset();
    window_.reset();
}

Renderer& OffscreenGL::renderer() {
    return *renderer_;
}

GLRenderer& OffscreenGL::glRenderer() {
    return *renderer_;
}

std::vector<std::uint8_t> OffscreenGL::readPixels() {
    // Binds again in case drawing has left another frame buffer bound.
    target_->bind();
    return GLScreenshot::readPixels(int(framePixels_.width), int(framePixels_.height));
}

bool OffscreenGL::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> pixels = readPixels();
    if (!GLScreenshot::writePng(path, pixels, int(framePixels_.width), int(framePixels_.height)))
        return false;
    log("OffscreenGL: screenshot %s (%gx%g)", path.c_str(), framePixels_.width, framePixels_.height);
    return true;
}

}  // namespace vt
