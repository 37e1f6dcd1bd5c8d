/*
 * Builds timers over solid textures whose sizes are known and checks which part of the sprite each
 * one shows. Most checks read the timer's local quads through a bounds helper, so no scene or
 * frame is needed. One bar is drawn through the director instead, which ties the local result to
 * the positions, texture coordinates and texture that reach the renderer. Bars are compared
 * exactly, radial sweeps within a small tolerance.
 */
#include "scene/ProgressTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

using test::SceneTest;

class ProgressTimerTest : public SceneTest {
protected:
    // Axis-aligned bounds of everything the timer shows, in node space.
    static Rect shownBounds(const ProgressTimer& timer) {
        const auto& quads = timer.getLocalQuads();
        // With no quads the loop below would leave the start values in place and give a rectangle
        // of huge negative size, so empty has its own answer.
        if (quads.empty())
            return Rect::ZERO;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Quad& q : quads) {
            for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                minX = std::min(minX, v->position.x);
                maxX = std::max(maxX, v->position.x);
                minY = std::min(minY, v->position.y);
                maxY = std::max(maxY, v->position.y);
            }
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

TEST_F(ProgressTimerTest, BarShowsThePercentageFromTheMidpoint) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percentage;
        Rect shown;  // of a 200 x 40 sprite
    };
    // The rate says which axes shrink and the midpoint where the remainder sits. From the centre
    // at 50%, 200 x 0.5 = 100 wide, starting at 0.5 x (200 - 100) = 50. A rate of 0 leaves that
    // axis whole: 25% upwards gives 40 x 0.25 = 10 high and still 200 wide.
    const std::vector<Case> cases = {
        {"left to right at 50%", {0, 0.5f}, {1, 0}, 50, {0, 0, 100, 40}},
        {"right to left at 50%", {1, 0.5f}, {1, 0}, 50, {100, 0, 100, 40}},
        {"from the centre at 50%", {0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 40}},
        {"bottom to top at 25%", {0.5f, 0}, {0, 1}, 25, {0, 0, 200, 10}},
        {"both axes at 50%", {0, 0}, {1, 1}, 50, {0, 0, 100, 20}},
        {"full", {0, 0.5f}, {1, 0}, 100, {0, 0, 200, 40}},
        {"clamped above", {0, 0.5f}, {1, 0}, 250, {0, 0, 200, 40}},
        {"empty", {0, 0.5f}, {1, 0}, 0, Rect::ZERO},
    };
    RefPtr<Texture2D> texture = solidTexture(200, 40);
    for (const Case& c : cases) {
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
        timer->setType(ProgressTimer::Type::BAR);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(shownBounds(*timer), c.shown) << c.name;
        // The content size stays that of the whole sprite, even for the empty bar, so layout does
        // not shift as the percentage changes.
        EXPECT_EQ(timer->getContentSize(), Size(200, 40));
    }
}

TEST_F(ProgressTimerTest, BarAtHalfCutsTheTextureToo) {
    RefPtr<Texture2D> texture = solidTexture(200, 40);
    Scene* scene = Scene::create();
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    EXPECT_EQ(timer->getPercentage(), 50);
    timer->setAnchorPoint(Vec2::ZERO);
    timer->setPosition(10, 20);
    scene->addChild(timer);
    director()->runWithScene(scene);
    frame();
    ASSERT_EQ(renderer.quads().size(), 1u);
    const Quad& q = renderer.quads()[0];
    EXPECT_EQ(q.bl.position, Vec2(10, 20));
    // Half of 200 plus the position gives 10 + 100 = 110; the height is uncut, so 20 + 40 = 60.
    EXPECT_EQ(q.tr.position, Vec2(110, 60));
    // The right edge stops at u = 0.5, so the picture is cut rather than squeezed. The bottom edge
    // has v = 1 because v runs downwards.
    EXPECT_EQ(q.br.texCoord, Vec2(0.5f, 1));
    EXPECT_EQ(q.tl.texCoord, Vec2(0, 0));
    EXPECT_EQ(renderer.batches()[0].texture, texture.get());
}

void expectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    RefPtr<Texture2D> texture = solidTexture(100, 100);
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
    timer->setType(ProgressTimer::Type::RADIAL);
    timer->setPercentage(25);
    // A quarter: the upper-right quadrant.
    expectNear(shownBounds(*timer), Rect(50, 50, 50, 50));
    timer->setPercentage(50);
    // Half a turn clockwise covers the right half; reversing the direction below mirrors it to the
    // left half with the percentage kept.
    expectNear(shownBounds(*timer), Rect(50, 0, 50, 100));
    timer->setReverseDirection(true);
    expectNear(shownBounds(*timer), Rect(0, 0, 50, 100));
    timer->setPercentage(100);
    expectNear(shownBounds(*timer), Rect(0, 0, 100, 100));
}

TEST_F(ProgressTimerTest, WithoutASpriteItShowsNothing) {
    ProgressTimer* timer = ProgressTimer::create(nullptr);
    ASSERT_NE(timer, nullptr);
    timer->setPercentage(50);
    EXPECT_TRUE(timer->getLocalQuads().empty());
    EXPECT_EQ(timer->getContentSize(), Size::ZERO);
}

}  // namespace
}  // namespace vt
