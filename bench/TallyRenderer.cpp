/*
 * Passes drawing calls through to another renderer while measuring them. beginFrame fixes the
 * mapping from visible coordinates to pixels and clears the running sums, drawQuads adds to them,
 * and endFrame publishes them, so readers see the last complete frame even while a new one is
 * being drawn.
 */
#include "TallyRenderer.h"

#include <algorithm>
#include <cmath>

void TallyRenderer::beginFrame(vt::Size framePixels, vt::Vec2 visibleOrigin, vt::Size visibleSize) {
    target_.beginFrame(framePixels, visibleOrigin, visibleSize);
    frame_ = framePixels;
    origin_ = visibleOrigin;
    const bool usable = visibleSize.width > 0 && visibleSize.height > 0;
    // An empty visible area would divide by zero; its scale falls back to 1.
    scale_ = usable ? vt::Vec2(framePixels.width / visibleSize.width, framePixels.height / visibleSize.height)
                    : vt::Vec2(1, 1);
    quads_ = 0;
    area_ = 0;
}

void TallyRenderer::drawQuads(const vt::QuadCommand& command) {
    target_.drawQuads(command);
    if (!command.quads)
        return;
    for (std::size_t i = 0; i < command.count; ++i) {
        // Works on a copy, leaving the caller's vertices in their own coordinates.
        vt::Quad q = command.quads[i];
        for (vt::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
            v->position =
                vt::Vec2((v->position.x - origin_.x) * scale_.x, (v->position.y - origin_.y) * scale_.y);
        area_ += pixelsInside(q, frame_);
    }
    // Quads wholly outside the frame count here too, though they add no area.
    quads_ += command.count;
}

void TallyRenderer::endFrame() {
    target_.endFrame();
    lastQuads_ = quads_;
    ++framesEnded_;
    lastArea_ = area_;
}

double TallyRenderer::pixelsInside(const vt::Quad& q, vt::Size frame) {
    // A parallelogram; its bounding box clipped to the frame, scaled by how much of the box it
    // fills (exact for the unrotated sprites that make up nearly all of a frame).
    const vt::Vec2 u = q.br.position - q.bl.position, w = q.tl.position - q.bl.position;
    // The cross product of two edges; fabs makes mirrored quads count as positive.
    const double area = std::fabs(double(u.x) * w.y - double(u.y) * w.x);
    float x0 = q.bl.position.x, x1 = x0, y0 = q.bl.position.y, y1 = y0;
    for (const vt::Vertex* v : {&q.br, &q.tl, &q.tr}) {
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    const double box = double(x1 - x0) * (y1 - y0);
    if (box <= 0)
        return 0;
    // A box from -20 to 80 has 80 of its 100 pixels inside, so 0.8 of the area counts.
    const double insideX = std::max(0.0, double(std::min(x1, frame.width) - std::max(x0, 0.0f)));
    const double insideY = std::max(0.0, double(std::min(y1, frame.height) - std::max(y0, 0.0f)));
    return area * (insideX * insideY / box);
}
