/*
 * Checks the renderer that keeps a record of a frame instead of drawing it: the quads submitted,
 * the view they were drawn in and the number of batches they would take. Each test follows the
 * order the renderer needs, which is beginFrame, any number of drawQuads, then endFrame, and reads
 * the results after that.
 */
#include "render/NullRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "resource/Texture2D.h"

namespace vt {
namespace {

// A 4 by 4 opaque white picture at four bytes per pixel, 64 bytes in all.
RefPtr<Texture2D> makeTexture() {
    return RefPtr<Texture2D>(
        Texture2D::createWithData(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4, true));
}

struct Submission {
    int texture;  // index into the test's textures, -1 for none
    BlendFunc blend;
    std::size_t count;
};

struct BatchCase {
    const char* name;
    std::vector<Submission> submissions;
    std::size_t expectedBatches;
};

// Only neighbours are merged. Textures 0, 1, 0 make three batches, not two, because joining the
// outer pair would change the drawing order.
TEST(NullRendererTest, CountsBatchesAsConsecutiveRunsOfTheSameState) {
    const BlendFunc alpha = BlendFunc::ALPHA_PREMULTIPLIED, add = BlendFunc::ADDITIVE;
    const std::vector<BatchCase> cases = {
        {"one texture", {{0, alpha, 1}, {0, alpha, 2}, {0, alpha, 1}}, 1},
        {"alternating textures", {{0, alpha, 1}, {1, alpha, 1}, {0, alpha, 1}}, 3},
        {"blend change splits", {{0, alpha, 1}, {0, add, 1}, {0, alpha, 1}}, 3},
        {"untextured between", {{0, alpha, 1}, {-1, alpha, 1}, {-1, alpha, 1}, {0, alpha, 1}}, 3},
        {"empty commands ignored", {{0, alpha, 1}, {1, alpha, 0}, {0, alpha, 1}}, 1},
    };
    RefPtr<Texture2D> textures[2] = {makeTexture(), makeTexture()};
    // All commands share these quads, so the array must be at least as long as the largest count
    // in the table, which is 2.
    Quad quads[2]{};
    for (const BatchCase& c : cases) {
        NullRenderer renderer;
        renderer.beginFrame(Size(10, 10), Vec2::ZERO, Size(10, 10));
        std::size_t total = 0;
        for (const Submission& s : c.submissions) {
            QuadCommand command;
            command.texture = s.texture < 0 ? nullptr : textures[s.texture].get();
            command.blend = s.blend;
            command.quads = quads;
            command.count = s.count;
            renderer.drawQuads(command);
            total += s.count;
        }
        renderer.endFrame();
        EXPECT_EQ(renderer.drawCallsLastFrame(), c.expectedBatches) << c.name;
        EXPECT_EQ(renderer.quadsLastFrame(), total) << c.name;
    }
    // This test has no fixture to clean up. The references are dropped before the pool is drained,
    // so the textures are freed here.
    textures[0] = textures[1] = nullptr;
    AutoreleasePool::getInstance().clear();
}

TEST(NullRendererTest, KeepsTheLastFrameUntilTheNextBegins) {
    NullRenderer renderer;
    Quad quad{};
    quad.tr.position = Vec2(3, 4);
    renderer.beginFrame(Size(20, 10), Vec2(1, 2), Size(5, 6));
    renderer.drawQuads(QuadCommand{nullptr, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, &quad, 1});
    renderer.endFrame();
    // Drawing outside a frame is refused and does not disturb the record.
    renderer.drawQuads(QuadCommand{nullptr, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, &quad, 1});
    // Still one quad, not two.
    ASSERT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(renderer.quads()[0].tr.position, Vec2(3, 4));
    EXPECT_EQ(renderer.framesRendered(), 1u);
    EXPECT_EQ(renderer.visibleOrigin(), Vec2(1, 2));
    EXPECT_EQ(renderer.visibleSize(), Size(5, 6));

    renderer.beginFrame(Size(20, 10), Vec2::ZERO, Size(5, 6));
    renderer.endFrame();
    // Beginning a frame discards the old record, so a frame without draws reports nothing.
    EXPECT_TRUE(renderer.quads().empty());
    EXPECT_EQ(renderer.drawCallsLastFrame(), 0u);
}

}  // namespace
}  // namespace vt
