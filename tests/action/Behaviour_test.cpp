// What the stock actions do to a node, their reverses, and easing.
#include <algorithm>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "action/ActionEase.h"
#include "action/ActionInstant.h"
#include "action/ActionInterval.h"
#include "resource/SpriteFrame.h"
#include "resource/Texture2D.h"
#include "scene/Sprite.h"

namespace vt::testing {
namespace {

using BehaviourTest = ActionFixture;

// Steps are 1/60 s, so each 0.2 s action lasts 12 frames. The first block of checks, after 6
// frames, reads the exact middle of every action, and the second, after 12, reads the end values.
TEST_F(BehaviourTest, PropertyActionsReachHalfwayAndEndValues) {
    Node* node = addNode();
    node->setPosition(10, 20);
    node->setOpacity(200);
    node->setColor(Color3B{0, 100, 200});
    // The parts start from whatever the node holds when they begin. Halfway that gives x (10 + 30)
    // / 2 = 20, y (20 + 0) / 2 = 10, opacity (200 + 100) / 2 = 150, and red (0 + 200) / 2 = 100.
    // Scale was not set, so it runs from 1: (1 + 3) / 2 = 2 and (1 + 5) / 2 = 3.
    node->runAction(Spawn::create({MoveTo::create(0.2f, Vec2(30, 0)), ScaleTo::create(0.2f, 3, 5),
                                   RotateBy::create(0.2f, -90), FadeTo::create(0.2f, 100),
                                   TintTo::create(0.2f, 200, 100, 0)}));
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 2, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 3, 1e-4);
    EXPECT_NEAR(node->getRotation(), -45, 1e-3);
    EXPECT_EQ(node->getOpacity(), 150);
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
    frames(6);
    // Position and scale are compared without tolerance here: an action with an absolute target
    // has to land on it, leaving no rounding from interpolation. The relative rotation gets a
    // float comparison instead.
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 5);
    EXPECT_FLOAT_EQ(node->getRotation(), -90);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), (Color3B{200, 100, 0}));
}

TEST_F(BehaviourTest, FadeInOutShowHide) {
    Node* node = addNode();
    node->setOpacity(40);
    // Hide takes no time of its own, so it runs in frame 6, the same frame in which FadeIn reaches
    // 255. FadeOut then has frames 7 to 12, and the checks show that it keeps working on a node
    // that is no longer visible.
    node->runAction(Sequence::create(FadeIn::create(0.1f), Hide::create(), FadeOut::create(0.1f), nullptr));
    frames(6);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FALSE(node->isVisible());
    frames(6);
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(Show::create());
    frame();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(BehaviourTest, ReverseRetracesMoveByRotateByAndSequences) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Their return
        // type must match exactly, which is why each one casts its action to FiniteTimeAction*.
        FiniteTimeAction* (*make)();
    };
    const Case cases[] = {
        {"MoveBy", [] { return static_cast<FiniteTimeAction*>(MoveBy::create(0.2f, Vec2(40, -30))); }},
        {"RotateBy", [] { return static_cast<FiniteTimeAction*>(RotateBy::create(0.3f, 270)); }},
        {"Sequence",
         [] {
             // The parts last 6, 6 and 3 frames, 15 in all. To retrace them the reverse has to
             // play the parts in opposite order as well as negate them: x +20 first, then the
             // rotation, then the move by (-5, -5).
             return static_cast<FiniteTimeAction*>(
                 Sequence::create(MoveBy::create(0.1f, Vec2(5, 5)), RotateBy::create(0.1f, 30),
                                  MoveBy::create(0.05f, Vec2(-20, 0)), nullptr));
         }},
        {"Spawn",
         [] {
             // The parts differ in length on purpose: the move is over after 6 frames and the
             // rotation after 15. Retraced, the node must stand still for 9 frames while turning
             // and move only in the last 6, so negating both parts and starting them together
             // would fail.
             return static_cast<FiniteTimeAction*>(
                 Spawn::create(MoveBy::create(0.1f, Vec2(5, 5)), RotateBy::create(0.25f, 30), nullptr));
         }},
        {"EaseIn",
         [] { return static_cast<FiniteTimeAction*>(EaseIn::create(MoveBy::create(0.2f, Vec2(60, 0)), 3)); }},
        {"Repeat",
         [] { return static_cast<FiniteTimeAction*>(Repeat::create(MoveBy::create(0.1f, Vec2(0, 7)), 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(100, 100);
        // References are held to both actions because the backward one is made now but run only
        // after the forward one has finished, up to 18 frames later.
        RefPtr<FiniteTimeAction> forward = c.make();
        RefPtr<FiniteTimeAction> backward = forward->reverse();
        ASSERT_TRUE(backward);
        EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
        // Rounding to the nearest frame keeps a float product a hair below a whole number from
        // losing a frame; 0.3 s gives 18.
        const int length = static_cast<int>(std::lround(forward->getDuration() * 60));
        // Record the path forwards, then check the reverse walks it backwards frame by frame.
        std::vector<Vec2> path{node->getPosition()};
        // Entry 0 is the state before the first frame, so entry i is the state after i frames and
        // both lists end up with length + 1 entries.
        std::vector<float> turns{node->getRotation()};
        node->runAction(forward.get());
        for (int i = 0; i < length; ++i) {
            frame();
            path.push_back(node->getPosition());
            turns.push_back(node->getRotation());
        }
        node->runAction(backward.get());
        // The first reverse frame already moves one step back from the end, so it is compared with
        // entry length - 1. For a 12 frame move that is entry 11, and the twelfth reverse frame is
        // compared with entry 0, the start.
        for (int i = length - 1; i >= 0; --i) {
            frame();
            EXPECT_NEAR(node->getPositionX(), path[i].x, 1e-3) << "frame " << i;
            EXPECT_NEAR(node->getPositionY(), path[i].y, 1e-3) << "frame " << i;
            EXPECT_NEAR(node->getRotation(), turns[i], 1e-3) << "frame " << i;
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// An absolute action knows where to go but not where it came from, so there is nothing to reverse
// to and reverse() answers null.
TEST_F(BehaviourTest, AbsoluteActionsHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    // One part without a reverse makes the whole sequence irreversible, though its MoveBy alone
    // could be reversed.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), TintTo::create(1, 1, 2, 3), nullptr)->reverse(),
              nullptr);
}

class AnimateTest : public ActionFixture {
protected:
    // The fixture's own SetUp comes first because it has to provide root_, which the sprite is
    // added to.
    void SetUp() override {
        ActionFixture::SetUp();
        // 16 by 4 pixels at 4 bytes each, 256 bytes, all at full value. The four rectangles below
        // start at x = 0, 4, 8 and 12 and fill the width.
        texture_ = Texture2D::createWithData(std::vector<std::uint8_t>(16 * 4 * 4, 255), 16, 4, true);
        ASSERT_NE(texture_.get(), nullptr);
        for (int i = 0; i < 4; ++i)
            frames_.emplace_back(SpriteFrame::createWithTexture(texture_.get(), Rect(i * 4.0f, 0, 4, 4)));
        // The sprite starts on frame 3, which no animation here uses. A restored original can
        // therefore be told from the last animation frame, 2.
        sprite_ = Sprite::createWithSpriteFrame(frames_[3].get());
        root_->addChild(sprite_);
    }
    // Undoes SetUp in reverse order: the frames go before the texture they were cut from, and both
    // before the fixture's own teardown.
    void TearDown() override {
        frames_.clear();
        texture_ = nullptr;
        ActionFixture::TearDown();
    }
    // Frames 0, 1 and 2 at 0.1 s each make 0.3 s, or 18 steps. The flag decides whether the sprite
    // gets its earlier frame back at the end.
    Animation* threeFrames(bool restore) {
        Animation* animation =
            Animation::createWithSpriteFrames({frames_[0].get(), frames_[1].get(), frames_[2].get()}, 0.1f);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }
    RefPtr<Texture2D> texture_;
    std::vector<RefPtr<SpriteFrame>> frames_;
    // Held by root_ as a child; this is only a plain pointer to it.
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, SwitchesFramesOnTimeAndRestoresOrKeepsTheLast) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        // Both rounds share one sprite, so each starts by putting frame 3 back.
        sprite_->setSpriteFrame(frames_[3].get());
        sprite_->runAction(Animate::create(threeFrames(restore)));
        std::vector<int> shown;
        for (int i = 0; i < 18; ++i) {
            frame();
            // Turns the shown frame into its index. A frame that is not in the list would give 4,
            // which matches no expected value.
            auto it = std::find_if(frames_.begin(), frames_.end(),
                                   [&](const auto& f) { return f.get() == sprite_->getSpriteFrame(); });
            shown.push_back(static_cast<int>(it - frames_.begin()));
        }
        // Frame 0 from the first step, 1 from 0.1 s (frame 6), 2 from 0.2 s (frame 12), then the end.
        std::vector<int> expected(18, 0);
        // Entry i is what step i + 1 showed, so step 6 is entry 5 and step 12 is entry 11. Step 18
        // is both the last step and the end of the animation: a restoring one already shows frame
        // 3 there and not 2.
        std::fill(expected.begin() + 5, expected.end(), 1);
        std::fill(expected.begin() + 11, expected.end(), 2);
        expected.back() = restore ? 3 : 2;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
    }
}

// Seven steps are just past 0.1 s, so frame 1 is showing when the action is stopped. The original
// has to come back on a stop as well as on a normal end.
TEST_F(AnimateTest, StoppingEarlyRestoresAndReversePlaysBackwards) {
    sprite_->runAction(Animate::create(threeFrames(true)));
    frames(7);
    EXPECT_EQ(sprite_->getSpriteFrame(), frames_[1].get());
    sprite_->stopAllActions();
    EXPECT_EQ(sprite_->getSpriteFrame(), frames_[3].get());

    // Reversed, the order is 2, 1, 0. After 18 steps the sprite still shows 0, so the reverse has
    // kept the setting not to restore; otherwise frame 3 would be back.
    sprite_->runAction(Animate::create(threeFrames(false))->reverse());
    frame();
    EXPECT_EQ(sprite_->getSpriteFrame(), frames_[2].get());
    frames(17);
    EXPECT_EQ(sprite_->getSpriteFrame(), frames_[0].get());
}

// A plain node has no frame to switch. The action must still use up its 18 steps and be removed,
// which 20 steps leave room for.
TEST_F(AnimateTest, NonSpriteTargetIsLeftAlone) {
    Node* node = addNode();
    node->runAction(Animate::create(threeFrames(true)));
    frames(20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(BehaviourTest, EveryNamedEasingStartsAtZeroAndEndsExactly) {
    const char* names[] = {"in", "out", "inOut", "sineIn", "sineOut", "backOut", "bounceOut", "elasticOut"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Node* node = addNode();
        ActionEase* ease = makeEase(name, MoveTo::create(0.5f, Vec2(100, 0)));
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(ease->easedProgress(0), 0, 1e-5);
        EXPECT_FLOAT_EQ(ease->easedProgress(1), 1);
        node->runAction(ease);
        // Both extremes start at the node's own start, 0, so lowest stays 0 unless a curve dips
        // below it.
        float lowest = 0, highest = 0;
        for (int i = 0; i < 30; ++i) {
            frame();
            lowest = std::min(lowest, node->getPositionX());
            highest = std::max(highest, node->getPositionX());
        }
        // Exact even for the curves that pass 100 on the way: frame 30 must set the target itself.
        EXPECT_EQ(node->getPositionX(), 100);
        EXPECT_GE(lowest, 0);
        const bool overshoots = std::string(name) == "backOut" || std::string(name) == "elasticOut";
        // Half a unit of margin keeps rounding from counting as an overshoot. The comparison works
        // both ways: backOut and elasticOut must pass the target and the other six must not.
        EXPECT_EQ(highest > 100.5f, overshoots);
    }
}

TEST_F(BehaviourTest, EasingCurvesHaveTheirShape) {
    struct Case {
        const char* name;
        float atQuarter;  // eased progress at t = 0.25
    };
    // At t = 0.25 the values follow from the curves: in is t² = 0.0625, out is 1 - 0.75² = 0.4375,
    // inOut is 2t² = 0.125, sineIn is 1 - cos(π/8), sineOut is sin(π/8) and bounceOut is 7.5625t².
    const Case cases[] = {{"in", 0.0625f},        {"out", 0.4375f},        {"inOut", 0.125f},
                          {"sineIn", 0.0761205f}, {"sineOut", 0.3826834f}, {"bounceOut", 0.4726563f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the curve is evaluated and nothing is run, so any inner action will do.
        ActionEase* ease = makeEase(c.name, DelayTime::create(1));
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(ease->easedProgress(0.25f), c.atQuarter, 1e-5);
    }
}

// A linear name and an unknown one give the same null, so a caller cannot tell them apart by the
// result. A null inner action gives null too, by name or through the factory directly.
TEST_F(BehaviourTest, UnknownAndLinearEasingNamesGiveNoWrapper) {
    EXPECT_EQ(makeEase("linear", DelayTime::create(1)), nullptr);
    EXPECT_EQ(makeEase("wobbly", DelayTime::create(1)), nullptr);
    EXPECT_EQ(makeEase("in", nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
}

}  // namespace
}  // namespace vt::testing
