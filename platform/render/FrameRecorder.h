#pragma once
// FrameRecorder: a renderer that keeps what a frame submitted, so the frame loop can tell a
// frame that would draw exactly what is already on screen and skip it. Two frames are the same
// when their frame rectangle, their commands (texture, its uploaded name, blend, program state
// and the values of its uniforms) and their quads are the same, bit for bit; any doubt counts as
// a change. The recorded frame can be handed on to another renderer, the one that really draws.
//
// Ownership: pointers in a recording are not owned; a recording is replayed in the same frame it
// was made, before anything can release them, and older ones are only compared, never used.
// Buffers are reused, so a steady frame allocates nothing. Main thread only.
#include <cstddef>
#include <vector>

#include "render/GLProgramState.h"
#include "render/Renderer.h"

namespace vt {

class FrameRecorder : public Renderer {
public:
    void beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) override;
    void drawQuads(const QuadCommand& command) override;
    void endFrame() override;

    std::size_t drawCallsLastFrame() const override { return drawn_.commands.size(); }
    std::size_t quadsLastFrame() const override { return drawn_.quads.size(); }

    // True when the frame recorded last submits exactly what the last replayed one did.
    bool matchesReplayed() const;
    // Feeds the frame recorded last to `renderer`; it becomes the one later frames are compared with.
    void replay(Renderer& renderer);
    // The next frame counts as changed whatever it submits (a new surface, an exposed window).
    void forgetReplayed() { drawnValid_ = false; }

private:
    struct Command {
        Texture2D* texture;
        void* textureName;
        BlendFunc blend;
        GLProgramState* programState;
        std::size_t firstQuad, quadCount;
        std::size_t firstUniform, uniformCount;
    };
    struct Frame {
        Size framePixels;
        Vec2 visibleOrigin;
        Size visibleSize;
        std::vector<Command> commands;
        std::vector<Quad> quads;
        std::vector<GLProgramState::UniformValue> uniforms;
        void clear();
        bool operator==(const Frame& other) const;
    };

    Frame recorded_;
    Frame drawn_;
    bool drawnValid_ = false;
    bool inFrame_ = false;
};

}  // namespace vt
