#pragma once
// GLFrameBuffer: an off-screen colour target of a fixed size in pixels. It exists so the game
// can render at the frame size it asked for (a phone's 1125 x 2436) while the window on the
// desktop is smaller, and so screenshots read the same pixels whatever the window system did.
// present() then draws the target scaled into the window, keeping the aspect ratio.
//
// Needs the GL ES 2 context current from construction to destruction. Main thread only.
#include <GLES2/gl2.h>

#include "base/Types.h"

namespace vt {

class GLFrameBuffer {
public:
    explicit GLFrameBuffer(Size pixels);
    ~GLFrameBuffer();
    GLFrameBuffer(const GLFrameBuffer&) = delete;
    GLFrameBuffer& operator=(const GLFrameBuffer&) = delete;

    // False when the driver refused the size or format (logged).
    bool isComplete() const { return complete_; }
    Size getSize() const { return size_; }
    // Makes this the target of the following draws.
    void bind();
    // The context that made this is gone: its names are forgotten, not deleted.
    void abandon();
    // Draws the target into the default frame buffer of `drawablePixels`, letterboxed (see Letterbox).
    void present(int drawableWidth, int drawableHeight);

private:
    bool makePresentProgram();

    Size size_;
    bool complete_ = false;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depthStencil_ = 0;
    GLuint presentProgram_ = 0;
    GLuint corners_ = 0;  // the picture's corners, for present()
};

}  // namespace vt
