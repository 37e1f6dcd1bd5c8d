#include "TallyRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/NullRenderer.h"

namespace {

vt::Quad rectangle(float x, float y, float width, float height) {
    vt::Quad q;
    q.bl.position = {x, y};
    q.br.position = {x + width, y};
    q.tl.position = {x, y + height};
    q.tr.position = {x + width, y + height};
    return q;
}

// A square of `side` turned by 45 degrees around `centre`.
vt::Quad diamond(vt::Vec2 centre, float side) {
    const float h = side / std::sqrt(2.0f);
    vt::Quad q;
    q.bl.position = {centre.x, centre.y - h};
    q.br.position = {centre.x + h, centre.y};
    q.tl.position = {centre.x - h, centre.y};
    q.tr.position = {centre.x, centre.y + h};
    return q;
}

// The pixels a quad covers inside the frame decide the near-limit reference's size; a wrong
// area makes every ratio of the bench wrong.
TEST(TallyRenderer, CountsThePixelsEachQuadCoversInsideTheFrame) {
    const vt::Size frame(640, 1136);
    struct Case {
        const char* what;
        vt::Quad quad;
        double pixels;
    };
    const std::vector<Case> cases = {
        {"inside", rectangle(10, 20, 100, 50), 5000},
        {"half off the left edge", rectangle(-50, 0, 100, 10), 500},
        {"past the top right corner", rectangle(600, 1100, 80, 80), 40 * 36},
        {"wholly outside", rectangle(700, 0, 50, 50), 0},
        {"larger than the frame", rectangle(-100, -100, 1000, 2000), 640.0 * 1136},
        {"flipped (negative width)", rectangle(110, 20, -100, 50), 5000},
        {"turned square inside", diamond({320, 568}, 100), 10000},
        {"degenerate", rectangle(10, 10, 0, 50), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TallyRenderer::pixelsInside(c.quad, frame), c.pixels, 0.5) << c.what;
}

TEST(TallyRenderer, ScalesDesignUnitsToPixelsAndHandsEverythingOn) {
    vt::NullRenderer drawn;
    TallyRenderer tally(drawn);
    const std::vector<vt::Quad> quads = {rectangle(0, 0, 10, 10), rectangle(150, 300, 20, 5)};
    vt::Texture2D* other = reinterpret_cast<vt::Texture2D*>(&drawn);  // compared, never used
    // A frame of 640 x 1136 pixels showing 320 x 568 design units from (100, 200): 2 px a unit.
    tally.beginFrame(vt::Size(640, 1136), vt::Vec2(100, 200), vt::Size(320, 568));
    tally.drawQuads({nullptr, vt::BlendFunc::ALPHA_PREMULTIPLIED, nullptr, quads.data(), 1});
    tally.drawQuads({other, vt::BlendFunc::ALPHA_PREMULTIPLIED, nullptr, quads.data() + 1, 1});
    tally.endFrame();
    // The first quad lies below and left of the visible origin: nothing of it is on screen.
    EXPECT_EQ(tally.lastQuads(), 2u);
    EXPECT_NEAR(tally.lastAreaPixels(), 20 * 5 * 4, 0.5);
    EXPECT_EQ(tally.drawCallsLastFrame(), 2u);
    EXPECT_EQ(drawn.quadsLastFrame(), 2u);

    // The next frame starts from nothing.
    tally.beginFrame(vt::Size(640, 1136), vt::Vec2(0, 0), vt::Size(640, 1136));
    tally.drawQuads({nullptr, vt::BlendFunc::ALPHA_PREMULTIPLIED, nullptr, quads.data(), 1});
    tally.endFrame();
    EXPECT_EQ(tally.lastQuads(), 1u);
    EXPECT_NEAR(tally.lastAreaPixels(), 100, 0.5);
}

}  // namespace
