#pragma once
// NullRenderer: draws nothing but records what a frame submitted and counts draw calls the way
// the GL renderer batches them (consecutive quads with the same texture, blend and program state
// are one call). Headless runs, tests and benchmarks use it. Recording reuses its buffers, so a
// steady frame allocates nothing.
#include <vector>

#include "render/Renderer.h"

namespace vt {

class NullRenderer : public Renderer {
public:
    struct Batch {
        Texture2D* texture;
        BlendFunc blend;
        GLProgramState* programState;
        std::size_t firstQuad;
        std::size_t quadCount;
    };

    void beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) override;
    void drawQuads(const QuadCommand& command) override;
    void endFrame() override;

    std::size_t drawCallsLastFrame() const override { return lastDrawCalls_; }
    std::size_t quadsLastFrame() const override { return lastQuads_; }

    // What the current (or, after endFrame, the last) frame submitted, in order. Pointers are
    // not owned and may dangle once the frame is over; compare them, do not use them.
    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<Batch>& batches() const { return batches_; }
    std::size_t framesRendered() const { return frames_; }
    Size framePixels() const { return framePixels_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    Size visibleSize() const { return visibleSize_; }

private:
    std::vector<Quad> quads_;
    std::vector<Batch> batches_;
    std::size_t lastDrawCalls_ = 0;
    std::size_t lastQuads_ = 0;
    std::size_t frames_ = 0;
    bool inFrame_ = false;
    Size framePixels_;
    Vec2 visibleOrigin_;
    Size visibleSize_;
};

}  // namespace vt
