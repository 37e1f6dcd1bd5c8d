/*
 * Draws a synthetic frame of textured squares as a yardstick for render cost. The constructor does
 * the lasting work: it lays out the vertices in memory, makes the texture and program, then
 * derives the indices from the vertex count and uploads them. drawFrame sends the vertices again
 * and issues a single draw call. If a shader or the program fails to build, program_ stays 0 and
 * drawFrame does nothing.
 */
#include "NearLimitReference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kTextureSide = 64;
// Attribute slots, bound by name before linking so that drawFrame can use them without asking the
// program.
constexpr GLuint kPosition = 0, kColour = 1, kTexCoord = 2;

// Positions arrive already in clip space from makeQuads, so no matrix is needed.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Returns 0 on failure, after printing the log and deleting the shader; makeProgram tests for
// that.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        std::fprintf(stderr, "near-limit reference: shader does not compile: %s\n", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

NearLimitReference::NearLimitReference(vt::Size framePixels, std::size_t quads, double areaPixels)
    : frame_(framePixels) {
    // Indices are 16 bits wide: 16383 quads have 65532 vertices, so the highest index, 65531,
    // still fits. The quads must exist before the index loop, which counts them through vertices_.
    makeQuads(std::clamp<std::size_t>(quads, 1, 16383), areaPixels);
    makeTexture();
    makeProgram();
    std::vector<GLushort> indices;
    indices.reserve(vertices_.size() / 4 * 6);
    for (GLushort q = 0; q < vertices_.size() / 4; ++q) {
        const GLushort v = GLushort(q * 4);
        // Two triangles sharing a diagonal, both wound the same way: the first quad gives 0, 1, 2
        // and 1, 3, 2. This relies on makeQuads storing lower left, lower right, upper left, upper
        // right.
        for (GLushort i :
             {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 1), GLushort(v + 3), GLushort(v + 2)})
            indices.push_back(i);
    }
    indexCount_ = GLsizei(indices.size());
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The indices never change, so they are uploaded once; the vertex buffer gets its data in
    // drawFrame.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

NearLimitReference::~NearLimitReference() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &texture_);
    if (program_)
        glDeleteProgram(program_);
}

void NearLimitReference::makeQuads(std::size_t quads, double areaPixels) {
    // Squares of the frame's mean quad size; a square never exceeds the frame.
    const double side = std::clamp(std::sqrt(std::max(areaPixels, 1.0) / double(quads)), 1.0,
                                   double(std::min(frame_.width, frame_.height)));
    const auto columns = std::max<std::size_t>(1, std::size_t(frame_.width / side));
    const auto rows = std::max<std::size_t>(1, std::size_t(frame_.height / side));
    vertices_.reserve(quads * 4);
    for (std::size_t q = 0; q < quads; ++q) {
        // Each layer starts a little further in, so layers do not draw exactly on each other.
        const std::size_t layer = q / (columns * rows);
        // The shift wraps within the width left over beside the columns, plus one pixel, which
        // also keeps the divisor above zero. With side 80 and 8 columns in 640 nothing is left
        // over, so layer 1 moves 29.6 mod 1 = 0.6 pixels.
        const double shift =
            std::fmod(double(layer) * side * 0.37, std::max(0.0, frame_.width - side * columns) + 1);
        const double x0 = double(q % columns) * side + shift, y0 = double((q / columns) % rows) * side;
        const double x1 = x0 + side, y1 = y0 + side;
        // Maps pixel 0 to -1 and the full width to 1.
        auto ndcX = [&](double x) { return float(x / frame_.width * 2 - 1); };
        auto ndcY = [&](double y) { return float(y / frame_.height * 2 - 1); };
        // Stays within 160 to 255, so it fits a byte; quad 1 gets 197.
        const unsigned char grey = static_cast<unsigned char>(160 + (q * 37) % 96);
        // The texture's v is 1 on the lower edge, because the first row uploaded is v = 0 and
        // belongs at the top.
        for (auto [x, y, u, v] : {std::array<double, 4>{x0, y0, 0, 1}, std::array<double, 4>{x1, y0, 1, 1},
                                  std::array<double, 4>{x0, y1, 0, 0}, std::array<double, 4>{x1, y1, 1, 0}})
            vertices_.push_back(Vertex{ndcX(x), ndcY(y), float(u), float(v), {grey, grey, grey, 255}});
    }
}

void NearLimitReference::makeTexture() {
    // A rounded tile with a soft edge, premultiplied, as the game's cell pictures are.
    std::vector<std::uint8_t> pixels(kTextureSide * kTextureSide * 4);
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            // Distance beyond an inner square reaching 19.2 texels from the centre, zero inside
            // it. The 0.5 measures from texel centres.
            const double dx = std::max(0.0, std::fabs(x + 0.5 - kTextureSide / 2.0) - kTextureSide * 0.3);
            const double dy = std::max(0.0, std::fabs(y + 0.5 - kTextureSide / 2.0) - kTextureSide * 0.3);
            // Opaque up to 9.6 texels beyond the inner square, then fading to nothing over one
            // texel; this rounds the corners.
            const double alpha = std::clamp(1 - (std::hypot(dx, dy) - kTextureSide * 0.15), 0.0, 1.0);
            std::uint8_t* p = &pixels[(y * kTextureSide + x) * 4];
            // Each colour is scaled by alpha and its factor stays below 255, so no channel exceeds
            // alpha, as premultiplied blending expects.
            p[0] = std::uint8_t(alpha * 230);
            p[1] = std::uint8_t(alpha * (150 + y));
            p[2] = std::uint8_t(alpha * (90 + x));
            p[3] = std::uint8_t(alpha * 255);
        }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void NearLimitReference::makeProgram() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        // Deleting shader 0 is ignored, so whichever one did compile is released.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Attribute bindings take effect only at the next link, so they must come before it.
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kColour, "a_color");
    glBindAttribLocation(program_, kTexCoord, "a_texCoord");
    glLinkProgram(program_);
    // Attached shaders are only marked here and go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "near-limit reference: program does not link\n");
        glDeleteProgram(program_);
        program_ = 0;
        return;
    }
    glUseProgram(program_);
    // glUniform1i acts on the program in use, hence the glUseProgram around it. The value is the
    // texture unit that drawFrame binds to.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glUseProgram(0);
}

void NearLimitReference::drawFrame() {
    if (!program_)
        return;
    glViewport(0, 0, GLsizei(frame_.width), GLsizei(frame_.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The source colour is already multiplied by alpha, so it is added whole.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Replaces the whole store each frame, so the upload is part of the measured cost.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColour);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // GL_TRUE scales bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // With an index buffer bound, the null pointer means offset 0 in it.
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
    glFinish();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}
