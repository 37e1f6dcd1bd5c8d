#pragma once
// EglPbuffer: a GL ES 2 context on an off-screen pbuffer, made the way a phone's host makes its
// surface, for tests of the phone runtime. It uses Mesa's surfaceless EGL platform (no display
// needed; llvmpipe draws), falling back to the default display.
//
// The context is current on the calling thread from create() until destroy() or destruction.
#include <EGL/egl.h>

#include <memory>
#include <string>

class EglPbuffer {
public:
    // Null when this machine has no EGL with GL ES 2; `why` then says what failed.
    static std::unique_ptr<EglPbuffer> create(int width, int height, std::string* why = nullptr);
    ~EglPbuffer();
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    // Releases and destroys the context and surface, as a phone does in the background.
    void destroy();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EglPbuffer() = default;

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0;
    int height_ = 0;
};
