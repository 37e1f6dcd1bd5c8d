/*
 * Checks that a panel laid out for a width of 640 is shifted right by half of the extra visible
 * width, on top of the position it already has, and that its height stays as it was.
 */
#include <gtest/gtest.h>

#include "Layers/LayoutPlacement.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Node.h"

namespace {

struct Case {
    vt::Size frame;
    vt::ResolutionPolicy policy;
    float expectedX;
};

TEST(LayoutPlacement, PanelsAreCentredOnlyWhereTheScreenIsWiderThanTheirLayout) {
    // A 1440x2272 frame at fixed height is scaled by 2, so 720 units are visible and half of the
    // extra 80 is 40. The 5 is the root's own starting x.
    const Case cases[] = {
        {{2436, 1125}, vt::ResolutionPolicy::FIXED_HEIGHT, (1136 * 2436 / 1125.0f - 640) / 2 + 5},
        {{1440, 2272}, vt::ResolutionPolicy::FIXED_HEIGHT, 40 + 5},
        {{640, 1136}, vt::ResolutionPolicy::FIXED_HEIGHT, 5},
        {{1125, 2436}, vt::ResolutionPolicy::FIXED_WIDTH, 5},
    };
    for (const Case& c : cases) {
        vt::Director::getInstance()->reset();
        vt::RefPtr<vt::GLView> view = vt::GLView::create(c.frame);
        view->setDesignResolutionSize(640, 1136, c.policy);
        vt::Director::getInstance()->setOpenGLView(view.get());
        vt::RefPtr<vt::Node> root = vt::Node::create();
        root->setPosition(vt::Vec2(5, 7));
        centreOnVisibleWidth(root.get());
        EXPECT_NEAR(root->getPositionX(), c.expectedX, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(root->getPositionY(), 7);
    }
    // A missing root must be accepted.
    centreOnVisibleWidth(nullptr);
    vt::Director::getInstance()->reset();
    vt::AutoreleasePool::getInstance().clear();
}

}  // namespace
