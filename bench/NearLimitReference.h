#pragma once
// NearLimitReference: what a frame would cost drawn as plainly as GL ES 2 allows: the same
// number of quads covering the same pixels as the frame it stands for, from one texture with
// one plain program in one draw call. Its vertices are uploaded every frame, as a frame of
// moving sprites must; it clears and blends as the game's renderer does.
//
// Draws into whatever frame buffer is bound on the current context; the context must stay
// current for the object's life. It leaves no program, texture or buffer bound, but a renderer
// that remembers GL state should not draw after it without setting that state again.
#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "base/Types.h"

class NearLimitReference {
public:
    // Quads of equal squares, side by side row after row, in layers when they need more than
    // the frame; `quads` is at least 1 and below 16384.
    NearLimitReference(vt::Size framePixels, std::size_t quads, double areaPixels);
    ~NearLimitReference();
    NearLimitReference(const NearLimitReference&) = delete;
    NearLimitReference& operator=(const NearLimitReference&) = delete;

    // False (with the reason on standard error) when the program did not link.
    bool isReady() const { return program_ != 0; }
    // One frame, finished (glFinish), so its cost lands in the caller's measurement.
    void drawFrame();

private:
    struct Vertex {
        float x, y, u, v;
        unsigned char rgba[4];
    };
    void makeQuads(std::size_t quads, double areaPixels);
    void makeTexture();
    void makeProgram();

    vt::Size frame_;
    std::vector<Vertex> vertices_;
    GLuint program_ = 0, texture_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
};
