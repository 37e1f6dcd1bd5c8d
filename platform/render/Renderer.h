#pragma once
// Renderer: what the node tree feeds each frame. Nodes never call GL; they submit quads in
// draw order, and an implementation (GL ES 2 on the desktop and phone, null when headless)
// turns them into draw calls. Consecutive quads sharing texture, blend and program state are
// one batch for the GL implementation.
//
// Coordinates are design units after the node's world transform; the renderer maps design
// units to pixels with the projection set by the director.
#include <cstddef>

#include "base/Types.h"

namespace vt {

class Texture2D;
class GLProgramState;

struct Vertex {
    Vec2 position;  // design units, world space
    Color4B color;  // premultiplied by the node's displayed opacity
    Vec2 texCoord;  // 0..1
};

// Four corners of one textured rectangle (possibly skewed by the transform).
struct Quad {
    Vertex bl, br, tl, tr;
};

struct QuadCommand {
    Texture2D* texture = nullptr;  // null draws untextured (solid colour) quads
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    GLProgramState* programState = nullptr;  // null uses the default textured program
    const Quad* quads = nullptr;             // valid only during the call
    std::size_t count = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: `visibleOrigin`/`visibleSize` are the design-unit rectangle that maps onto
    // the whole frame buffer of `framePixels`.
    virtual void beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) = 0;
    virtual void drawQuads(const QuadCommand& command) = 0;
    virtual void endFrame() = 0;
    // The colour of the frame where nothing is drawn; renderers that draw nothing ignore it.
    virtual void setClearColor(Color4F) {}

    // Counters of the last finished frame, for benchmarks and tests.
    virtual std::size_t drawCallsLastFrame() const = 0;
    virtual std::size_t quadsLastFrame() const = 0;
};

}  // namespace vt
