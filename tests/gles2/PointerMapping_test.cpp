// A pointer in window points (CSS pixels in a browser) lands on the frame pixel drawn under it,
// on screens of any pixel density and windows of any shape.
#include <gtest/gtest.h>

#include "backends/gles2/PointerMapping.h"

namespace vt {
namespace {

TEST(PointerMapping, APointLandsOnTheFramePixelDrawnUnderIt) {
    struct Case {
        const char* what;
        int pointsWidth, pointsHeight, drawableWidth, drawableHeight;
        float pointX, pointY;
        float frameX, frameY;
    } cases[] = {
        {"same size, one pixel a point", 640, 1136, 640, 1136, 100, 200, 100, 200},
        {"half size", 320, 568, 320, 568, 160, 284, 320, 568},
        {"two pixels a point, same picture", 320, 568, 640, 1136, 50, 100, 100, 200},
        {"1.5 pixels a point", 400, 710, 600, 1065, 200, 355, 320, 568},
        // 450 x 500 points at 2x: 900 x 1000 pixels, picture 563 x 1000 from x = 168.
        {"bars left and right, 2x: the picture's top-left", 450, 500, 900, 1000, 84, 0, 0, 0},
        {"bars left and right, 2x: the middle", 450, 500, 900, 1000, 224.75f, 250, 320, 568},
        {"bars left and right, 2x: the bottom-right", 450, 500, 900, 1000, 365.5f, 500, 640, 1136},
        // 320 x 700 points at 1x: picture 320 x 568, 66 rows above and below.
        {"bars above and below: the top edge", 320, 700, 320, 700, 0, 66, 0, 0},
        {"bars above and below: the bottom edge", 320, 700, 320, 700, 320, 634, 640, 1136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointerMapping mapping(Size(640, 1136), c.pointsWidth, c.pointsHeight, c.drawableWidth,
                               c.drawableHeight);
        Vec2 at = mapping.toFrame(c.pointX, c.pointY);
        EXPECT_NEAR(at.x, c.frameX, 0.6);
        EXPECT_NEAR(at.y, c.frameY, 0.6);
    }
}

TEST(PointerMapping, PointsOnTheBarsFallOutsideTheFrame) {
    PointerMapping mapping(Size(640, 1136), 450, 500, 900, 1000);
    EXPECT_LT(mapping.toFrame(40, 250).x, 0) << "left bar";
    EXPECT_GT(mapping.toFrame(420, 250).x, 640) << "right bar";
    PointerMapping tall(Size(640, 1136), 320, 700, 320, 700);
    EXPECT_LT(tall.toFrame(160, 10).y, 0) << "top bar";
    EXPECT_GT(tall.toFrame(160, 690).y, 1136) << "bottom bar";
}

TEST(PointerMapping, ZeroSizedWindowsAreTakenAsOnePixel) {
    // A canvas laid out at zero size (a hidden page) must not divide by zero.
    PointerMapping mapping(Size(640, 1136), 0, 0, 0, 0);
    EXPECT_EQ(mapping.pointsWidth(), 1.0f);
    EXPECT_EQ(mapping.drawableHeight(), 1);
    Vec2 at = mapping.toFrame(0.5f, 0.5f);
    EXPECT_TRUE(at.x == at.x && at.y == at.y) << "no NaN";
}

}  // namespace
}  // namespace vt
