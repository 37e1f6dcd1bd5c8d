// A remembered window comes back where it was when that place still exists, and otherwise onto
// a screen of this run, never larger than that screen nor partly outside it.
#include <gtest/gtest.h>

#include "backends/sdl/WindowPlacement.h"

namespace vt {
namespace {

using Area = WindowPlacement::Area;

TEST(WindowPlacement, ClampsToTheScreensThatExist) {
    // Two screens side by side; the right one is smaller and lower.
    const std::vector<Area> screens = {{0, 0, 1920, 1040}, {1920, 200, 1280, 700}};
    struct Case {
        const char* name;
        WindowPlacement saved, expected;
    } cases[] = {
        {"fits where it was", {100, 50, 500, 900, false}, {100, 50, 500, 900, false}},
        {"on the second screen", {2000, 250, 300, 500, true}, {2000, 250, 300, 500, true}},
        {"taller than the second screen now", {2000, 250, 400, 900, false}, {2000, 200, 400, 700, false}},
        {"mostly on the second screen, too tall for it",
         {1800, 100, 500, 900, false},
         {1920, 200, 500, 700, false}},
        {"on a screen unplugged since", {5000, 3000, 500, 900, false}, {1420, 140, 500, 900, false}},
        {"above every screen", {100, -2000, 500, 900, false}, {100, 0, 500, 900, false}},
        {"tiny",
         {10, 10, 20, 30, false},
         {10, 10, WindowPlacement::MIN_WIDTH, WindowPlacement::MIN_HEIGHT, false}},
        {"nothing saved", {0, 0, 0, 0, false}, {0, 0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement got = c.saved.clampedTo(screens);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.fullScreen, c.expected.fullScreen);
    }
}

}  // namespace
}  // namespace vt
