/*
 * Checks how the view maps frame pixels to design units and how it passes fingers on to listeners.
 * The resolution policy and the frame size give the scale, the visible area and the viewport, and
 * point conversion builds on these. Raw touches come in as pixels measured from the top left and
 * leave as design points measured from the bottom left. A touch then visits listeners from front
 * to back, and those that claimed its start receive its later phases.
 */
#include "scene/GLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Scene.h"

namespace vt {
namespace {

using test::SceneTest;

// One side of the design size is kept and the other follows the frame. For 1080 x 2160,
// FIXED_WIDTH scales by 1080 / 640 = 1.6875 and shows 2160 / 1.6875 = 1280 units of height;
// FIXED_HEIGHT scales by about 1.9014 and shows 568 units of width.
TEST(GLViewTest, FixedPoliciesFollowTheFrameAspect) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        Size visible;
    };
    const std::vector<Case> cases = {
        {{1125, 2436}, ResolutionPolicy::FIXED_WIDTH, {640, 2436 * 640 / 1125.0f}},
        {{1125, 2436}, ResolutionPolicy::FIXED_HEIGHT, {1125 * 1136 / 2436.0f, 1136}},
        {{1080, 2160}, ResolutionPolicy::FIXED_WIDTH, {640, 1280}},
        {{1080, 2160}, ResolutionPolicy::FIXED_HEIGHT, {568, 1136}},
        {{1242, 2688}, ResolutionPolicy::FIXED_WIDTH, {640, 2688 * 640 / 1242.0f}},
        {{1242, 2688}, ResolutionPolicy::FIXED_HEIGHT, {1242 * 1136 / 2688.0f, 1136}},
        {{640, 1136}, ResolutionPolicy::FIXED_HEIGHT, {640, 1136}},
    };
    for (const Case& c : cases) {
        // RefPtr adds its own reference, while the one from create() stays in the autorelease
        // pool. No director runs here to drain the pool, hence the clear() after the loop.
        RefPtr<GLView> view = GLView::create(c.frame);
        view->setDesignResolutionSize(640, 1136, c.policy);
        Size visible = view->getVisibleSize();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-2) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(visible.height, c.visible.height, 1e-2) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
        // Both fixed policies scale the axes alike, so pictures keep their proportions; EXACT_FIT
        // in the next test gives this up.
        EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
        // The visible area fills the frame exactly.
        EXPECT_NEAR(visible.width * view->getScaleX(), c.frame.width, 1e-2);
        EXPECT_NEAR(visible.height * view->getScaleY(), c.frame.height, 1e-2);
    }
    AutoreleasePool::getInstance().clear();
}

TEST(GLViewTest, OtherPoliciesScaleOrCropTheDesign) {
    struct Case {
        ResolutionPolicy policy;
        Size visible;
        Vec2 origin;
        Rect viewPort;
    };
    // 1080 x 2160 is relatively taller than 640 x 1136: scale 1.6875 by width, 1.9014 by height.
    const float byWidth = 1080 / 640.0f, byHeight = 2160 / 1136.0f;
    // SHOW_ALL takes the smaller scale: 1136 * 1.6875 = 1917 pixels of height, leaving bars of
    // (2160 - 1917) / 2 = 121.5. NO_BORDER takes the larger: 640 * 1.9014 is about 1217 pixels of
    // width, so the viewport starts at about -68.5. The visible part is then 568 units wide and
    // starts at (640 - 568) / 2 = 36.
    const std::vector<Case> cases = {
        {ResolutionPolicy::EXACT_FIT, {640, 1136}, {0, 0}, {0, 0, 1080, 2160}},
        {ResolutionPolicy::SHOW_ALL,
         {640, 1136},
         {0, 0},
         {0, (2160 - 1136 * byWidth) / 2, 1080, 1136 * byWidth}},
        {ResolutionPolicy::NO_BORDER,
         {1080 / byHeight, 1136},
         {(640 - 1080 / byHeight) / 2, 0},
         {(1080 - 640 * byHeight) / 2, 0, 640 * byHeight, 2160}},
    };
    for (const Case& c : cases) {
        RefPtr<GLView> view = GLView::create(Size(1080, 2160));
        view->setDesignResolutionSize(640, 1136, c.policy);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-2);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-2);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-2);
        Rect port = view->getViewPortRect();
        EXPECT_NEAR(port.origin.x, c.viewPort.origin.x, 1e-2);
        EXPECT_NEAR(port.origin.y, c.viewPort.origin.y, 1e-2);
        EXPECT_NEAR(port.size.width, c.viewPort.size.width, 1e-2);
        EXPECT_NEAR(port.size.height, c.viewPort.size.height, 1e-2);
    }
    AutoreleasePool::getInstance().clear();
}

TEST(GLViewTest, ConvertsFramePixelsToDesignUnits) {
    RefPtr<GLView> view = GLView::create(Size(1080, 2160));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
    struct Case {
        Vec2 pixelsTopLeft, design;
    };
    // Pixels count down from the top, design units up from the bottom. With a scale of 1.6875 and
    // a visible height of 1280, pixel (108, 216) is 64 units from the left and 128 below the top,
    // so y is 1280 - 128 = 1152.
    const std::vector<Case> cases = {
        {{0, 0}, {0, 1280}},
        {{1080, 2160}, {640, 0}},
        {{540, 1080}, {320, 640}},
        {{108, 216}, {64, 1280 - 128}},
    };
    for (const Case& c : cases) {
        Vec2 design = view->convertFramePointToDesign(c.pixelsTopLeft);
        EXPECT_NEAR(design.x, c.design.x, 1e-3);
        EXPECT_NEAR(design.y, c.design.y, 1e-3);
        // Converting back must give the starting pixel. The tolerance is wider here because the
        // scale enlarges any rounding error.
        Vec2 back = view->convertDesignPointToFrame(design);
        EXPECT_NEAR(back.x, c.pixelsTopLeft.x, 1e-2);
        EXPECT_NEAR(back.y, c.pixelsTopLeft.y, 1e-2);
    }
    // A broken frame size from the backend keeps a usable view.
    view->setFrameSize(0, -3);
    EXPECT_EQ(view->getFrameSize(), Size(1080, 2160));
    AutoreleasePool::getInstance().clear();
}

// Gathers what several listeners hear in one shared list, so the order between nodes can be
// compared as well as the phases each one received.
class TouchFeedTest : public SceneTest {
protected:
    // A listener on `node` that records its name for every phase and claims when asked.
    void listen(Node* node, const std::string& name, bool claim, bool swallow = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        // By default the touch is not swallowed, so it travels on to the nodes behind even after a
        // listener has claimed it.
        listener->setSwallowTouches(swallow);
        // Name and claim are captured by value because the listener outlives this call. The
        // returned value decides whether the later phases of the touch come back to this listener.
        listener->onTouchBegan = [this, name, claim](Touch* touch, Event*) {
            calls.push_back(name + " began");
            locations.push_back(touch->getLocation());
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch* touch, Event*) {
            calls.push_back(name + " moved");
            previous.push_back(touch->getPreviousLocation());
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + " cancelled"); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    std::vector<std::string> calls;
    std::vector<Vec2> locations, previous;
};

// The touch order is the reverse of the drawing order: z-order 5 first, then the later of the two
// nodes at z-order 0, then the child drawn above its parent, then that parent. "back began" still
// follows the child's claim because nothing swallows the touch.
TEST_F(TouchFeedTest, TouchesReachTheFrontMostNodeFirst) {
    Scene* scene = Scene::create();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* sameZLater = Node::create();
    Node* onTopOfBack = Node::create();
    scene->addChild(front, 5);
    scene->addChild(back, 0);
    scene->addChild(sameZLater, 0);
    back->addChild(onTopOfBack);
    listen(back, "back", false);
    listen(front, "front", false);
    listen(sameZLater, "later", false);
    listen(onTopOfBack, "child", true);
    director()->runWithScene(scene);
    frame();

    GLView* view = director()->getOpenGLView();
    // This entry point takes pixels from the top left: 936 down in a frame 1136 high is 200 up
    // from the bottom. The methods ending in Design take design points and skip the conversion.
    view->handleTouchesBegin(1, Vec2(100, 1136 - 200));
    EXPECT_EQ(calls, (std::vector<std::string>{"front began", "later began", "child began", "back began"}));
    ASSERT_FALSE(locations.empty());
    EXPECT_EQ(locations[0], Vec2(100, 200));

    calls.clear();
    view->handleTouchesMove(1, Vec2(110, 1136 - 210));
    view->handleTouchesEnd(1, Vec2(110, 1136 - 210));
    // Only the claiming listener follows the touch.
    EXPECT_EQ(calls, (std::vector<std::string>{"child moved", "child ended"}));
    // One entry, because the child alone claimed the touch. Its value is the start of the touch,
    // already in design units.
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0], Vec2(100, 200));
    EXPECT_EQ(view->getLiveTouchCount(), 0u);

    // Moves and ends of unknown fingers are ignored; live ones are cancelled on request.
    calls.clear();
    view->handleTouchMoveDesign(9, Vec2(1, 1));
    view->handleTouchEndDesign(9, Vec2(1, 1));
    EXPECT_TRUE(calls.empty());
    // The start of the touch also logs a call for each listener, so the check looks just at the
    // last entry, which comes from the cancellation.
    view->handleTouchBeginDesign(2, Vec2(5, 5));
    view->cancelAllTouches();
    EXPECT_EQ(calls.back(), "child cancelled");
}

}  // namespace
}  // namespace vt
