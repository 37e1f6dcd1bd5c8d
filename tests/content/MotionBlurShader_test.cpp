// The motion-blur shader compiles and links with the platform's sprite vertex shader on a real
// GL ES 2 driver (Mesa, no display needed), and draws a plain texture lookup when it is told not
// to blur. GL is loaded at run time, so machines without it skip these tests.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "ContentFixture.h"
#include "render/GLProgram.h"

namespace {

// The few EGL and GL ES 2 entry points the test needs, looked up by name.
struct Gl {
    // Library handles, null until open() runs. The function pointers below are valid only while
    // these libraries stay loaded.
    void* egl = nullptr;
    void* gles = nullptr;
    // Looks up one name and casts it to the type of the pointer passed in, so the signature comes
    // from the member and not from the call. Returns false for a missing name, which lets open()
    // chain the calls.
    template <class F>
    bool load(F& f, void* lib, const char* name) {
        f = reinterpret_cast<F>(dlsym(lib, name));
        return f != nullptr;
    }
    // decltype only takes the type of the function declared in the header and never calls or
    // refers to it at run time, so the test does not have to link with EGL or GL. These pointers
    // have no starting value and may be used only after open() has returned true.
    decltype(&eglGetDisplay) getDisplay;
    decltype(&eglGetProcAddress) getProcAddress;
    decltype(&eglInitialize) initialize;
    decltype(&eglBindAPI) bindApi;
    decltype(&eglChooseConfig) chooseConfig;
    decltype(&eglCreateContext) createContext;
    decltype(&eglCreatePbufferSurface) createPbuffer;
    decltype(&eglMakeCurrent) makeCurrent;
    decltype(&eglTerminate) terminate;
    decltype(&glCreateShader) createShader;
    decltype(&glShaderSource) shaderSource;
    decltype(&glCompileShader) compileShader;
    decltype(&glGetShaderiv) getShaderiv;
    decltype(&glGetShaderInfoLog) shaderInfoLog;
    decltype(&glCreateProgram) createProgram;
    decltype(&glAttachShader) attachShader;
    decltype(&glBindAttribLocation) bindAttribLocation;
    decltype(&glLinkProgram) linkProgram;
    decltype(&glGetProgramiv) getProgramiv;
    decltype(&glGetProgramInfoLog) programInfoLog;
    decltype(&glGetUniformLocation) uniformLocation;
    decltype(&glUseProgram) useProgram;
    decltype(&glUniform1i) uniform1i;
    decltype(&glUniform1f) uniform1f;
    decltype(&glUniform2f) uniform2f;
    decltype(&glGenTextures) genTextures;
    decltype(&glBindTexture) bindTexture;
    decltype(&glTexImage2D) texImage2D;
    decltype(&glTexParameteri) texParameteri;
    decltype(&glVertexAttribPointer) vertexAttribPointer;
    decltype(&glEnableVertexAttribArray) enableVertexAttribArray;
    decltype(&glVertexAttrib4f) vertexAttrib4f;
    decltype(&glVertexAttrib2f) vertexAttrib2f;
    decltype(&glViewport) viewport;
    decltype(&glClearColor) clearColor;
    decltype(&glClear) clear;
    decltype(&glDrawArrays) drawArrays;
    decltype(&glReadPixels) readPixels;

    // Returns true only when both libraries and each listed function are found. The chain stops at
    // the first missing name and leaves the later pointers unset.
    bool open() {
        // RTLD_NOW resolves the library's symbols at once, so a broken installation fails here and
        // leads to a skip, not to a crash in a later call. RTLD_LOCAL keeps its symbols from being
        // used to resolve those of other libraries.
        egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!egl || !gles)
            return false;
        return load(getDisplay, egl, "eglGetDisplay") && load(getProcAddress, egl, "eglGetProcAddress") &&
               load(initialize, egl, "eglInitialize") && load(bindApi, egl, "eglBindAPI") &&
               load(chooseConfig, egl, "eglChooseConfig") && load(createContext, egl, "eglCreateContext") &&
               load(createPbuffer, egl, "eglCreatePbufferSurface") &&
               load(makeCurrent, egl, "eglMakeCurrent") && load(terminate, egl, "eglTerminate") &&
               load(createShader, gles, "glCreateShader") && load(shaderSource, gles, "glShaderSource") &&
               load(compileShader, gles, "glCompileShader") && load(getShaderiv, gles, "glGetShaderiv") &&
               load(shaderInfoLog, gles, "glGetShaderInfoLog") &&
               load(createProgram, gles, "glCreateProgram") && load(attachShader, gles, "glAttachShader") &&
               load(bindAttribLocation, gles, "glBindAttribLocation") &&
               load(linkProgram, gles, "glLinkProgram") && load(getProgramiv, gles, "glGetProgramiv") &&
               load(programInfoLog, gles, "glGetProgramInfoLog") &&
               load(uniformLocation, gles, "glGetUniformLocation") &&
               load(useProgram, gles, "glUseProgram") && load(uniform1i, gles, "glUniform1i") &&
               load(uniform1f, gles, "glUniform1f") && load(uniform2f, gles, "glUniform2f") &&
               load(genTextures, gles, "glGenTextures") && load(bindTexture, gles, "glBindTexture") &&
               load(texImage2D, gles, "glTexImage2D") && load(texParameteri, gles, "glTexParameteri") &&
               load(vertexAttribPointer, gles, "glVertexAttribPointer") &&
               load(enableVertexAttribArray, gles, "glEnableVertexAttribArray") &&
               load(vertexAttrib4f, gles, "glVertexAttrib4f") &&
               load(vertexAttrib2f, gles, "glVertexAttrib2f") && load(viewport, gles, "glViewport") &&
               load(clearColor, gles, "glClearColor") && load(clear, gles, "glClear") &&
               load(drawArrays, gles, "glDrawArrays") && load(readPixels, gles, "glReadPixels");
    }
};

// Side of the drawing surface and of the default texture. As the two are equal, a whole texture
// drawn over the surface puts one texel on each pixel, and the tests can speak of columns 0 to 15.
constexpr int kSize = 16;

// The GL driver keeps allocations of its own until the process ends (compiler caches, JIT code);
// they are not ours, so the leak checker ignores what is allocated while the driver is called.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking is off for this thread from here until the object goes out of scope, so hold
    // one only around driver calls.
    DriverAllocations() {
        __lsan_disable();
    }
    // As a destructor this also runs when GTEST_SKIP leaves SetUp early, so checking does not stay
    // off for the rest of the run.
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    // Written out although empty: a type with its own constructor and destructor keeps the
    // compiler from warning that the local variable is unused.
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
};

// Gives each test its own GL ES 2 context on a small off-screen surface. A test calls program() to
// build the shader, draw() to render with chosen uniforms and read the pixels back, and red() to
// look at one of them.
class MotionBlurShaderTest : public ContentTest {
protected:
    // Goes from libraries to display, config, context and surface, and skips the test at the first
    // one it cannot get. GTEST_SKIP returns from SetUp, the test body is then not run, but
    // TearDown still is.
    void SetUp() override {
        ContentTest::SetUp();
        DriverAllocations driver;
        if (!gl.open())
            GTEST_SKIP() << "no EGL / GL ES 2 library";
        // Mesa's surfaceless platform needs no window system; else the default display.
        auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(gl.getProcAddress("eglGetPlatformDisplayEXT"));
        // The extension function may be missing, or it may give no display. In both cases display
        // is still EGL_NO_DISPLAY and the default display is tried next.
        if (platformDisplay)
            display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            display = gl.getDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major, minor;
        if (display == EGL_NO_DISPLAY || !gl.initialize(display, &major, &minor))
            GTEST_SKIP() << "no EGL display";
        // The context created below is made for the API bound here.
        gl.bindApi(EGL_OPENGL_ES_API);
        // Pairs of name and value, closed by EGL_NONE. The colour sizes are minimums. Eight bits
        // per channel are needed because the tests compare values such as 255 and 0 exactly, and
        // alpha is read back too.
        const EGLint attrs[] = {EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_ES2_BIT,
                                EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_ALPHA_SIZE,
                                8,
                                EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        // eglChooseConfig can succeed and still find nothing, so the count has to be tested before
        // config is used.
        if (!gl.chooseConfig(display, attrs, &config, 1, &count) || count == 0)
            GTEST_SKIP() << "no GL ES 2 config";
        const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext ctx = gl.createContext(display, config, EGL_NO_CONTEXT, ctxAttrs);
        const EGLint pb[] = {EGL_WIDTH, kSize, EGL_HEIGHT, kSize, EGL_NONE};
        EGLSurface surface = gl.createPbuffer(display, config, pb);
        // makeCurrent is reached only when both the context and the surface exist, because the ||
        // chain stops at the first failure.
        if (ctx == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
            !gl.makeCurrent(display, surface, surface, ctx))
            GTEST_SKIP() << "no GL ES 2 context";
    }
    void TearDown() override {
        // If the libraries did not load, the function pointers are not set. display is then still
        // EGL_NO_DISPLAY, and this test keeps them from being called.
        if (display != EGL_NO_DISPLAY) {
            DriverAllocations driver;
            // Released before the display is terminated, because EGL keeps a context and surface
            // alive for as long as they are current on a thread.
            gl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            gl.terminate(display);
        }
        ContentTest::TearDown();
    }

    // A failed compile is recorded with the driver's message, but the shader is returned all the
    // same, so program() goes on and will usually report a link failure as well. ADD_FAILURE is
    // used because the ASSERT macros cannot return from a function that has a result.
    GLuint compile(GLenum type, const std::string& src) {
        GLuint s = gl.createShader(type);
        const char* text = src.c_str();
        // The null length tells GL that the text ends at its zero byte. GL copies the source, so
        // src need not outlive this call.
        gl.shaderSource(s, 1, &text, nullptr);
        gl.compileShader(s);
        GLint ok = 0;
        gl.getShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[2048] = {};
            gl.shaderInfoLog(s, sizeof info, nullptr, info);
            ADD_FAILURE() << "compile failed: " << info;
        }
        return s;
    }

    // Builds the program the way the board layer does: platform vertex shader, standard attributes.
    GLuint program() {
        // Read before the DriverAllocations object exists, so the platform's own file reading
        // stays under leak checking.
        std::string frag = vt::FileUtils::getInstance()->getStringFromFile("res/shader/motionblur.frag");
        EXPECT_FALSE(frag.empty()) << log();
        DriverAllocations driver;
        GLuint p = gl.createProgram();
        gl.attachShader(p,
                        compile(GL_VERTEX_SHADER, vt::GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT));
        gl.attachShader(p, compile(GL_FRAGMENT_SHADER, frag));
        // Locations take effect at link time, so they must be set before glLinkProgram. The
        // numbers are the ones draw() uses: 0 to 2 for its arrays, 3 and 4 for its constant
        // values.
        gl.bindAttribLocation(p, 0, "a_position");
        gl.bindAttribLocation(p, 1, "a_color");
        gl.bindAttribLocation(p, 2, "a_texCoord");
        gl.bindAttribLocation(p, 3, "a_texFrame");
        gl.bindAttribLocation(p, 4, "a_texSize");
        gl.linkProgram(p);
        GLint ok = 0;
        gl.getProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[2048] = {};
            gl.programInfoLog(p, sizeof info, nullptr, info);
            ADD_FAILURE() << "link failed: " << info;
        }
        return p;
    }

    // A texture, and the rectangle of it (texture coordinates) that the quad shows.
    struct Picture {
        // The defaults describe a whole texture of the surface's size. rgba must hold width *
        // height * 4 bytes, since glTexImage2D reads that many, first row first.
        int width = kSize, height = kSize;
        std::vector<std::uint8_t> rgba;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    // Left half white, right half clear: the whole texture.
    static Picture halfWhite() {
        Picture picture;
        // Starts with everything clear, so the loop only has to fill columns 0 to 7. The alpha
        // byte is set along with the colours, which makes those texels opaque white.
        picture.rgba.assign(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize / 2; ++x)
                for (int c = 0; c < 4; ++c) picture.rgba[(y * kSize + x) * 4 + c] = 255;
        return picture;
    }

    // For tests that do not need a picture of their own. The temporary picture lives until the
    // inner draw() has returned.
    std::vector<std::uint8_t> draw(GLuint p, int num, float weight, float insX, float insY) {
        return draw(p, num, weight, insX, insY, halfWhite());
    }
    // Draws the picture over the whole surface (nearest texels, clamped edges). The picture's
    // rectangle goes to the shader as the renderer gives it: half a texel inside, and its size.
    std::vector<std::uint8_t> draw(GLuint p, int num, float weight, float insX, float insY,
                                   const Picture& picture) {
        DriverAllocations driver;
        GLuint t;
        gl.genTextures(1, &t);
        gl.bindTexture(GL_TEXTURE_2D, t);
        gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      picture.rgba.data());
        // With nearest sampling each read gives one exact texel, without a mix of neighbours. The
        // minifying filter must be set in any case: its default needs mipmaps, which are not
        // supplied, and the texture would count as incomplete.
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Must come before the uniform calls, which write to the program in use.
        gl.useProgram(p);
        gl.uniform1i(gl.uniformLocation(p, "u_texture"), 0);
        gl.uniform1i(gl.uniformLocation(p, "i_num"), num);
        gl.uniform1f(gl.uniformLocation(p, "f_weight"), weight);
        gl.uniform2f(gl.uniformLocation(p, "v_ins"), insX, insY);
        // Four corners with x, y, z and w, in strip order: bottom left, bottom right, top left,
        // top right. uv follows the same order, so the first row of rgba is drawn at the bottom,
        // and glReadPixels also returns the bottom row first. Rows in the result therefore run the
        // same way as in the picture.
        static const float pos[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
        static const float col[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const float uv[] = {picture.u0, picture.v0, picture.u1, picture.v0,
                            picture.u0, picture.v1, picture.u1, picture.v1};
        // No buffer is bound, so GL keeps these plain pointers and reads the memory in
        // glDrawArrays. The three arrays have to stay alive until then.
        gl.vertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, pos);
        gl.vertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, col);
        gl.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uv);
        // Arrays are enabled for 0 to 2 only. Attributes 3 and 4 then give the same value to each
        // vertex, as set below.
        for (GLuint a = 0; a < 3; ++a) gl.enableVertexAttribArray(a);
        // Half a texel in texture coordinates. For a texture 16 wide it is 0.03125, so the full
        // rectangle shrinks to 0.03125 to 0.96875, the centres of the first and last texels.
        const float halfU = 0.5f / float(picture.width), halfV = 0.5f / float(picture.height);
        gl.vertexAttrib4f(3, picture.u0 + halfU, picture.v0 + halfV, picture.u1 - halfU, picture.v1 - halfV);
        // The size of the shown rectangle, not of the texture: 1 x 1 for a whole texture, 0.5 x
        // 0.5 for a picture that fills half the sheet each way.
        gl.vertexAttrib2f(4, picture.u1 - picture.u0, picture.v1 - picture.v0);
        gl.viewport(0, 0, kSize, kSize);
        gl.clearColor(0, 0, 0, 0);
        gl.clear(GL_COLOR_BUFFER_BIT);
        gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<std::uint8_t> out(kSize * kSize * 4);
        gl.readPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    // Red byte of column x in row 8, the first row of the upper half. For x = 3 the index is (8 *
    // 16 + 3) * 4 = 524.
    static int red(const std::vector<std::uint8_t>& px, int x) { return px[(kSize / 2 * kSize + x) * 4]; }

    Gl gl;
    // Also tells TearDown whether there is anything to shut down.
    EGLDisplay display = EGL_NO_DISPLAY;
};

// glGetUniformLocation returns -1 for a name the linked program does not use, so a uniform that is
// declared but has no effect on the output can fail here while the text search in the content
// tests still finds it.
TEST_F(MotionBlurShaderTest, LinksAndDeclaresTheThreeUniforms) {
    GLuint p = program();
    for (const char* u : {"i_num", "f_weight", "v_ins", "u_texture"})
        EXPECT_GE(gl.uniformLocation(p, u), 0) << u << " is not an active uniform";
}

TEST_F(MotionBlurShaderTest, IsAPlainLookupUntilTheSpriteMoves) {
    GLuint p = program();
    struct Case {
        int num;
        float weight;
    } cases[] = {{0, 0.0625f}, {5, 1.0f / 6}};  // the set-up values, and a resting sprite's
    for (const auto& c : cases) {
        // With a step of 0, 0 the number of steps and the weight must not matter: both cases have
        // to give back the texture's hard edge, 255 in columns 0 to 7 and 0 in columns 8 to 15.
        std::vector<std::uint8_t> px = draw(p, c.num, c.weight, 0, 0);
        for (int x = 0; x < kSize; ++x) EXPECT_EQ(red(px, x), x < kSize / 2 ? 255 : 0) << "x " << x;
    }
}

// Checks four columns: both outer ones must keep their plain value, and the first clear one must
// lie strictly between clear and white.
TEST_F(MotionBlurShaderTest, SmearsAlongTheStep) {
    GLuint p = program();
    // A step of one texel to the left: the first clear column picks up the white edge.
    std::vector<std::uint8_t> px = draw(p, 5, 1.0f / 6, -1.0f / kSize, 0);
    // Column 0 is already at the edge, so steps to the left must be held at white texels. A full
    // 255 also shows that the weights add up without darkening the picture.
    EXPECT_EQ(red(px, 0), 255);
    // Column 8 is clear in the texture, so a red value here can only come from white texels to its
    // left, and it must stay below full white.
    EXPECT_GT(red(px, kSize / 2), 100);
    EXPECT_LT(red(px, kSize / 2), 255);
    EXPECT_EQ(red(px, kSize - 1), 0);  // farther than five steps from the edge
}

// A picture packed into a sheet among neighbours of another colour blurs exactly as its lone
// file does: the step counts in the picture's own size, and no sample reaches past its edge.
TEST_F(MotionBlurShaderTest, APictureInASheetBlursAsItsLoneFileAndNeverSamplesItsNeighbours) {
    // One program serves both pictures, so a difference can come only from the texture and the
    // rectangle passed to draw().
    GLuint p = program();
    // An 8 x 8 picture: white on the left, blue on the right of its top rows, else clear. Every
    // mix of these has as much red as green; the neighbours are opaque red.
    constexpr int kPicture = kSize / 2;
    // One source for both textures, so they cannot drift apart. With kPicture at 8, columns 0 to 3
    // are white, rows 6 and 7 of the rest are blue, and what remains is clear. Row 0 is drawn at
    // the bottom, so the high rows are the top ones.
    const auto texel = [](int x, int y) -> std::array<std::uint8_t, 4> {
        if (x < kPicture / 2)
            return {255, 255, 255, 255};
        if (y >= kPicture - 2)
            return {0, 0, 255, 255};
        return {0, 0, 0, 0};
    };
    Picture lone;
    // The rectangle keeps its default of 0 to 1, so the whole 8 x 8 texture is shown.
    lone.width = lone.height = kPicture;
    lone.rgba.resize(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x)
            std::copy_n(texel(x, y).begin(), 4, &lone.rgba[(y * kPicture + x) * 4]);
    // The same picture in the middle of a 16 x 16 sheet, with no border.
    constexpr int kAt = (kSize - kPicture) / 2;
    Picture framed;
    framed.rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // kAt is (16 - 8) / 2 = 4, so the picture takes columns and rows 4 to 11. Outside it
            // texel() is not called, as its coordinates would not belong to the picture.
            const bool inside = x >= kAt && x < kAt + kPicture && y >= kAt && y < kAt + kPicture;
            const std::array<std::uint8_t, 4> red{255, 0, 0, 255};
            std::copy_n((inside ? texel(x - kAt, y - kAt) : red).begin(), 4,
                        &framed.rgba[(y * kSize + x) * 4]);
        }
    // 4 / 16 = 0.25 and 12 / 16 = 0.75. The quad then shows just the picture, at the same scale as
    // the lone one.
    framed.u0 = framed.v0 = float(kAt) / kSize;
    framed.u1 = framed.v1 = float(kAt + kPicture) / kSize;

    struct Step {
        // The cases cover one texel of the picture each way (0.125 of 8), steps long enough to run
        // far past the edge on one or both axes, and one so small that five of them, 0.01, stay
        // within half a texel (0.0625).
        float x, y;
    } steps[] = {{-0.125f, 0}, {0.125f, 0}, {0, -0.125f}, {0, 0.3f}, {0.5f, -0.5f}, {-0.002f, -0.002f}};
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step.x) + ", " + std::to_string(step.y));
        // Both draws fill the same 16 x 16 surface, so each texel covers 2 x 2 pixels in both
        // results and they can be compared pixel by pixel.
        const std::vector<std::uint8_t> alone = draw(p, 5, 1.0f / 6, step.x, step.y, lone);
        const std::vector<std::uint8_t> inSheet = draw(p, 5, 1.0f / 6, step.x, step.y, framed);
        int differing = 0, bled = 0;
        for (std::size_t i = 0; i < inSheet.size(); i += 4) {
            differing += !std::equal(&alone[i], &alone[i + 4], &inSheet[i]);
            // White, blue and clear have equal red and green, and so has any blend of them. More
            // red than green can only come from the red surround.
            bled += inSheet[i] > inSheet[i + 1];
        }
        // Kept apart from the next check because it names the cause: a sample outside the picture
        // counts in both, while a step scaled by the wrong size may show up only as a difference.
        EXPECT_EQ(bled, 0) << "pixels that took a sample of a neighbour";
        EXPECT_EQ(differing, 0) << "pixels unlike the lone file's";
    }
}

}  // namespace
