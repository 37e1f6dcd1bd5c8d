#pragma once
// TallyRenderer: hands every frame on to the renderer that draws it and keeps what the frame
// covered, the quads and their area in pixels inside the frame: what a near-limit reference of
// the same frame has to draw.
//
// Ownership: `target` is not owned and must outlive this object. Main thread only.
#include <cstddef>

#include "render/Renderer.h"

class TallyRenderer : public vt::Renderer {
public:
    explicit TallyRenderer(vt::Renderer& target) : target_(target) {}

    void beginFrame(vt::Size framePixels, vt::Vec2 visibleOrigin, vt::Size visibleSize) override;
    void drawQuads(const vt::QuadCommand& command) override;
    void endFrame() override;
    void setClearColor(vt::Color4F colour) override { target_.setClearColor(colour); }
    std::size_t drawCallsLastFrame() const override { return target_.drawCallsLastFrame(); }
    std::size_t quadsLastFrame() const override { return target_.quadsLastFrame(); }

    // Of the last finished frame: quads submitted, and pixels they cover counted once per quad
    // (overdraw counts again), clipped to the frame.
    std::size_t lastQuads() const { return lastQuads_; }
    double lastAreaPixels() const { return lastArea_; }
    // Frames drawn so far: a runtime that keeps a still frame on screen asks for none.
    std::size_t framesEnded() const { return framesEnded_; }

    // The quad's area in pixels inside a frame of `frame` pixels; positions are already pixels.
    static double pixelsInside(const vt::Quad& quad, vt::Size frame);

private:
    vt::Renderer& target_;
    vt::Size frame_;
    vt::Vec2 origin_;
    vt::Vec2 scale_{1, 1};
    std::size_t quads_ = 0, lastQuads_ = 0, framesEnded_ = 0;
    double area_ = 0, lastArea_ = 0;
};
