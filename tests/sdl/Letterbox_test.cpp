// The letterbox is the one rule for where the frame is drawn and where input lands in it: the
// largest picture of the frame's aspect, centred; points map back exactly onto the frame.
#include <gtest/gtest.h>

#include "backends/gles2/Letterbox.h"

namespace vt {
namespace {

TEST(Letterbox, FitsTheFramesAspectCentredWithBarsOnTheOtherSides) {
    struct Case {
        const char* name;
        int drawableWidth, drawableHeight;
        int x, y, width, height;
    } cases[] = {
        {"same size", 640, 1136, 0, 0, 640, 1136},
        {"half size", 320, 568, 0, 0, 320, 568},
        {"wider: bars left and right", 900, 1000, 168, 0, 563, 1000},
        {"taller: bars above and below", 640, 1400, 0, 132, 640, 1136},
        {"odd bar: the spare row on top", 640, 1137, 0, 0, 640, 1136},
        {"landscape screen", 1920, 1080, 656, 0, 608, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Letterbox box(Size(640, 1136), c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(box.x(), c.x);
        EXPECT_EQ(box.y(), c.y);
        EXPECT_EQ(box.width(), c.width);
        EXPECT_EQ(box.height(), c.height);
    }
}

TEST(Letterbox, InputMapsBackOntoTheDrawnFrameWithTheTopLeftOrigin) {
    // 640 x 1136 shown in 900 x 1000: picture 563 x 1000 from x = 168.
    Letterbox box(Size(640, 1136), 900, 1000);
    Vec2 topLeft = box.toFrame(168, 0), middle = box.toFrame(449.5f, 500),
         bottomRight = box.toFrame(731, 1000);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    EXPECT_NEAR(middle.x, 320, 0.01);
    EXPECT_NEAR(middle.y, 568, 0.01);
    EXPECT_NEAR(bottomRight.x, 640, 0.01);
    EXPECT_NEAR(bottomRight.y, 1136, 0.01);
    EXPECT_LT(box.toFrame(100, 500).x, 0);  // on the left bar: outside the frame

    // Bars above and below: the picture's top edge is 132 pixels down (bottom bar 132, top 132).
    Letterbox tall(Size(640, 1136), 640, 1401);
    EXPECT_EQ(tall.y(), 132);
    EXPECT_FLOAT_EQ(tall.toFrame(0, 133).y, 0);  // top bar is the 133 rows left above
}

TEST(Letterbox, DegenerateSizesGiveAnEmptyPictureAndNoFramePoint) {
    for (Letterbox box : {Letterbox(Size(0, 1136), 100, 100), Letterbox(Size(640, 1136), 0, 100)}) {
        EXPECT_EQ(box.width(), 0);
        EXPECT_LT(box.toFrame(0, 0).x, 0);
    }
}

}  // namespace
}  // namespace vt
