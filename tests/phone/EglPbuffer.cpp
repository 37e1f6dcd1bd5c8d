/*
 * Builds an off-screen GL ES 2 context in stages: display, config, pbuffer surface, context, then
 * making it current on the calling thread. The half-built object holds the handles as they are
 * obtained, so returning null at a later stage runs the destructor, and destroy() releases just
 * what exists. display_ doubles as the marker that there is something to release.
 */
#include "EglPbuffer.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asked of no display, EGL lists its client extensions, or returns null where it keeps no such
    // list, so the pointer is tested before strstr reads it.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

bool fail(std::string* why, const char* what) {
    if (why) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
        *why = std::string(what) + " (EGL error " + code + ")";
    }
    return false;
}

}  // namespace

std::unique_ptr<EglPbuffer> EglPbuffer::create(int width, int height, std::string* why) {
    std::unique_ptr<EglPbuffer> made(new EglPbuffer());
    made->width_ = width;
    made->height_ = height;
    made->display_ = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (made->display_ == EGL_NO_DISPLAY || !eglInitialize(made->display_, &major, &minor)) {
        fail(why, "no EGL display");
        // Cleared so that the destructor's destroy() returns at once, with no EGL calls on a
        // display that failed to initialise.
        made->display_ = EGL_NO_DISPLAY;
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig can succeed with zero matches, so the count is tested as well as the result.
    if (!eglChooseConfig(made->display_, configAttributes, &config, 1, &configs) || configs < 1) {
        fail(why, "no RGBA8 pbuffer config for GL ES 2");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    made->surface_ = eglCreatePbufferSurface(made->display_, config, surfaceAttributes);
    // eglCreateContext makes a context for the API bound to this thread, so ES has to be bound
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    made->context_ = eglCreateContext(made->display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (made->surface_ == EGL_NO_SURFACE || made->context_ == EGL_NO_CONTEXT) {
        fail(why, "no pbuffer or GL ES 2 context");
        return nullptr;
    }
    if (!eglMakeCurrent(made->display_, made->surface_, made->surface_, made->context_)) {
        fail(why, "the context cannot be made current");
        return nullptr;
    }
    return made;
}

EglPbuffer::~EglPbuffer() {
    destroy();
}

void EglPbuffer::destroy() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    // A context or surface that is still current is only marked for deletion, so both are released
    // from the thread before being destroyed.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT)
        eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_, surface_);
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
    // The display stays initialised: EGL counts no references, and a later pbuffer reuses it.
    display_ = EGL_NO_DISPLAY;
}
