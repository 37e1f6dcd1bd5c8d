/*
 * Gives the game a texture to render into and copies that texture to the window. The constructor
 * builds the texture, the framebuffer and, where offered, depth and stencil; complete_ stays false
 * if that fails. Draws reach the target after bind(); present() switches to frame buffer 0 and
 * leaves it bound, so bind() is needed again before the next frame. The program and the corner
 * buffer are made when present() first needs them.
 */
#include "backends/gles2/GLFrameBuffer.h"

#include <algorithm>
#include <cstring>

#include "backends/gles2/Letterbox.h"
#include "base/Log.h"

namespace vt {

namespace {

// The corners are already in clip space; the texture coordinate follows from them, -1 giving 0 and
// 1 giving 1.
const char* const kPresentVertex = R"(
attribute vec2 a_position;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_position * 0.5 + 0.5;
}
)";

// Writes alpha 1 whatever the target holds, so the window gets an opaque picture.
const char* const kPresentFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).rgb, 1.0);
}
)";

// Returns 0 when the source does not compile; otherwise the caller has to delete the shader.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all && std::strstr(all, name) != nullptr;
}

}  // namespace

GLFrameBuffer::GLFrameBuffer(Size pixels) : size_(pixels) {
    auto width = GLsizei(pixels.width), height = GLsizei(pixels.height);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked before a GL name is made, so a refused size leaves them all 0 and complete_ false.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log("GLFrameBuffer: %dx%d pixels is outside what the driver allows (%d)", width, height, maxSize);
        return;
    }
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, so the filter must not ask for them, and GL ES 2 needs clamped
    // edges for sizes that are not powers of two, such as 1125 x 2436.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    // Depth and stencil as the window has them (24/8), where the driver offers the packed format.
    if (hasExtension("GL_OES_packed_depth_stencil")) {
        constexpr GLenum kDepth24Stencil8 = 0x88F0;  // GL_DEPTH24_STENCIL8_OES
        glGenRenderbuffers(1, &depthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
        // The one packed buffer is attached twice, because core GL ES 2 has no combined depth and
        // stencil attachment point.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete_)
        log("GLFrameBuffer: the driver cannot render to a %dx%d target", width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLFrameBuffer::~GLFrameBuffer() {
    // GL ignores the name 0 in these calls, so parts that were never made need no check.
    glDeleteProgram(presentProgram_);
    glDeleteBuffers(1, &corners_);
    glDeleteRenderbuffers(1, &depthStencil_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
}

void GLFrameBuffer::abandon() {
    complete_ = false;
    // With the names at 0 the destructor deletes nothing; the old numbers could belong to other
    // objects in a new context.
    framebuffer_ = colour_ = depthStencil_ = presentProgram_ = corners_ = 0;
}

void GLFrameBuffer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

bool GLFrameBuffer::makePresentProgram() {
    if (presentProgram_)
        return true;
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kPresentVertex);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kPresentFragment);
    if (vertex && fragment) {
        presentProgram_ = glCreateProgram();
        glAttachShader(presentProgram_, vertex);
        glAttachShader(presentProgram_, fragment);
        // A bound location takes effect at the next link, so this comes before glLinkProgram.
        // present() feeds the corners through attribute 0.
        glBindAttribLocation(presentProgram_, 0, "a_position");
        glLinkProgram(presentProgram_);
        GLint ok = GL_FALSE;
        glGetProgramiv(presentProgram_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(presentProgram_);
            presentProgram_ = 0;
        }
    }
    // Shaders attached to a program live as long as it does, so their names can go whether or not
    // the link worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!presentProgram_)
        log("GLFrameBuffer: the present program does not build; the window stays black");
    return presentProgram_ != 0;
}

void GLFrameBuffer::present(int drawableWidth, int drawableHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    // This black is what shows beside the letterboxed picture, and all that shows when the next
    // test returns early.
    glClear(GL_COLOR_BUFFER_BIT);
    if (!complete_ || !makePresentProgram() || drawableWidth <= 0 || drawableHeight <= 0)
        return;
    Letterbox box(size_, drawableWidth, drawableHeight);
    glViewport(box.x(), box.y(), box.width(), box.height());
    glUseProgram(presentProgram_);
    glUniform1i(glGetUniformLocation(presentProgram_, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glDisable(GL_BLEND);
    // In a buffer: WebGL draws from no client-side arrays.
    if (!corners_) {
        // In strip order: bottom left, bottom right, top left, top right, which makes two
        // triangles over the whole viewport.
        static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &corners_);
        glBindBuffer(GL_ARRAY_BUFFER, corners_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    // Only the corners: the sprite attributes' arrays stay behind in the renderer's buffer.
    for (GLuint attribute = 1; attribute <= 4; ++attribute) glDisableVertexAttribArray(attribute);
    glEnableVertexAttribArray(0);
    // With a buffer bound, the null pointer means offset 0 in that buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnable(GL_BLEND);
}

}  // namespace vt
