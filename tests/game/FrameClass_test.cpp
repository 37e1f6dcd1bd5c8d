/*
 * Checks that frameClassOf gives Tall or WideTall only when width and height both match exactly
 * and in that order.
 */
#include "FrameClass.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClassTest, OnlyTheExactPhoneFramesHaveClassesOfTheirOwn) {
    struct Case {
        float width, height;
        FrameClass expected;
    };
    // The width 1125.5 would pass for Tall if sizes were first cut to whole pixels.
    const Case cases[] = {
        {1125, 2436, FrameClass::Tall},  {1080, 2160, FrameClass::WideTall},
        {2436, 1125, FrameClass::Other},                                   // turned sideways
        {2160, 1080, FrameClass::Other}, {1125, 2437, FrameClass::Other},  // one pixel off
        {1079, 2160, FrameClass::Other}, {1125.5f, 2436, FrameClass::Other},
        {2250, 4872, FrameClass::Other},  // the same shape, twice the size
        {640, 1136, FrameClass::Other},  {0, 0, FrameClass::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameClassOf({c.width, c.height}), c.expected) << c.width << " x " << c.height;
}

}  // namespace
