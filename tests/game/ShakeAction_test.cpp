// The shake: a jitter that grows with the progress and puts the node back, unless something
// else moved it meanwhile.
#include <gtest/gtest.h>

#include <cmath>

#include "ShakeAction.h"
#include "base/Random.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

// Puts one node at a known place in a running scene and drives the director by hand, so a test
// decides exactly how much time a shake has had. The director is a shared instance, hence the
// reset after each test.
class ShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = vt::Director::getInstance();
        director->runWithScene(vt::Scene::create());
        // A pass of zero time between runWithScene() and getRunningScene() lets the scene take
        // over without advancing any action.
        director->mainLoop(0);
        node = vt::Node::create();
        node->setPosition(start);
        director->getRunningScene()->addChild(node);
    }
    void TearDown() override { director->reset(); }

    vt::Director* director = nullptr;
    vt::Node* node = nullptr;
    const vt::Vec2 start{100, 200};
};

TEST_F(ShakeTest, JitterStaysWithinTheGrowingStrengthThenRestores) {
    // The last case has no vertical strength, so its y offset must stay at zero within the
    // rounding slack.
    struct Case {
        float duration, strengthX, strengthY;
    } cases[] = {{0.4f, 3, 3}, {0.5f, 5, 5}, {0.6f, 15, 15}, {0.5f, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // Seeding again for each case makes its jitter independent of the cases before it.
        vt::Random::seed(17);
        node->runAction(ShakeAction::createWithStrength(c.duration, c.strengthX, c.strengthY));
        float largest = 0;
        bool moved = false;
        // Rounded rather than truncated, so that a product just under a whole number does not lose
        // a frame. A shake of 0.4 s gives 24, and the loop checks frames 1 to 23, stopping short
        // of the one that puts the node back.
        const int frames = static_cast<int>(std::lround(c.duration * 60));
        for (int i = 1; i < frames; ++i) {
            director->mainLoop(1 / 60.0f);
            // The progress from 0 to 1, which scales the allowed offset: with strength 3 over 0.4
            // s, frame 12 has t = 0.5 and a limit of 1.5.
            float t = i / 60.0f / c.duration;
            vt::Vec2 offset = node->getPosition() - start;
            EXPECT_LE(std::fabs(offset.x), c.strengthX * t + 1e-3f);
            EXPECT_LE(std::fabs(offset.y), c.strengthY * t + 1e-3f);
            largest = std::fmax(largest, std::fabs(offset.x));
            moved |= offset.x != 0;
        }
        EXPECT_TRUE(moved);
        EXPECT_GT(largest, c.strengthX * 0.3f);  // it does reach out
        director->mainLoop(1 / 60.0f);
        // One frame more than the duration needs, in case the summed steps fall just short of it.
        director->mainLoop(1 / 60.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), start);
    }
}

TEST_F(ShakeTest, StoppingEarlyRestoresThePosition) {
    ShakeAction* shake = ShakeAction::create(1.0f, 20);
    node->runAction(shake);
    // Twenty of the sixty frames, so the shake is a third through and may be up to about 6.7 units
    // off on each axis.
    for (int i = 0; i < 20; ++i) director->mainLoop(1 / 60.0f);
    EXPECT_NE(node->getPosition(), start);
    // The position is compared without another loop, so stopping itself must put the node back.
    node->stopAllActions();
    EXPECT_EQ(node->getPosition(), start);
}

TEST_F(ShakeTest, ANodeMovedDuringTheShakeStaysWhereItWasPut) {
    for (bool stoppedEarly : {false, true}) {
        SCOPED_TRACE(stoppedEarly);
        // The second round reuses the node, which the first one left at (260, 650).
        node->setPosition(start);
        node->runAction(ShakeAction::create(0.5f, 10));
        for (int i = 0; i < 6; ++i) director->mainLoop(1 / 60.0f);
        node->setPosition(250, 640);
        for (int i = 0; i < 4; ++i) director->mainLoop(1 / 60.0f);
        EXPECT_EQ(node->getPosition(), vt::Vec2(250, 640)) << "no more jitter";
        // A second move, after the shake has already met the first, must survive the end of the
        // action as well.
        node->setPosition(260, 650);
        if (stoppedEarly) {
            node->stopAllActions();
        } else {
            // With the 10 frames already run this makes 50, well past the 30 that half a second
            // takes.
            for (int i = 0; i < 40; ++i) director->mainLoop(1 / 60.0f);
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), vt::Vec2(260, 650)) << "not put back where the shake began";
    }
}

TEST_F(ShakeTest, CloneCopiesTheStrengthsAndThereIsNoReverse) {
    ShakeAction* shake = ShakeAction::createWithStrength(0.5f, 5, 7);
    ShakeAction* copy = shake->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shake);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(copy->strengthX, 5);
    EXPECT_FLOAT_EQ(copy->strengthY, 7);
    EXPECT_EQ(shake->reverse(), nullptr);
    // With a single strength, create() applies it to both axes.
    ShakeAction* even = ShakeAction::create(0.4f, 3);
    EXPECT_FLOAT_EQ(even->strengthX, 3);
    EXPECT_FLOAT_EQ(even->strengthY, 3);
}

TEST_F(ShakeTest, EachNodeShakesAroundItsOwnPlace) {
    vt::Node* other = vt::Node::create();
    other->setPosition(400, 50);
    director->getRunningScene()->addChild(other);
    ShakeAction* shake = ShakeAction::create(0.4f, 3);
    // The nodes run separate clones, so neither shake depends on the place the other started from.
    node->runAction(shake->clone());
    other->runAction(shake->clone());
    for (int i = 0; i < 12; ++i) director->mainLoop(1 / 60.0f);
    // Both axes may reach 3, so the farthest corner lies 3 * sqrt(2), about 4.24, from the start.
    EXPECT_LE((other->getPosition() - vt::Vec2(400, 50)).length(), 3 * std::sqrt(2.0f) + 1e-3f);
    for (int i = 0; i < 20; ++i) director->mainLoop(1 / 60.0f);
    EXPECT_EQ(node->getPosition(), start);
    EXPECT_EQ(other->getPosition(), vt::Vec2(400, 50));
}

TEST_F(ShakeTest, RandomRangeCoversTheHalfOpenInterval) {
    vt::Random::seed(8);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        // The lower bound may be drawn, the upper one may not. About one draw in sixty falls
        // within 0.1 of a given end, so 5000 draws are ample for the two checks after the loop.
        float v = ShakeAction::randomRange(-3, 3);
        ASSERT_GE(v, -3.0f);
        ASSERT_LT(v, 3.0f);
        low = std::fmin(low, v);
        high = std::fmax(high, v);
    }
    EXPECT_LT(low, -2.9f);
    EXPECT_GT(high, 2.9f);
}

}  // namespace
