// The offscreen renderer the headless driver uses for screenshots: the PNG holds the frame as
// drawn (rows top to bottom, opaque), a path that cannot be written is reported, and no display
// or driver name is needed.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>

#include "OffscreenFixture.h"
#include "resource/Image.h"
#include "scene/Sprite.h"

namespace vt::test {
namespace {

using OffscreenGLTest = OffscreenTest;

TEST_F(OffscreenGLTest, ScreenshotIsTheFrameAsDrawnTopRowFirst) {
    auto red = solid(Rgba{255, 0, 0, 255}), blue = solid(Rgba{0, 0, 255, 255});
    Sprite* top = Sprite::createWithTexture(red.get());
    top->setPosition(Vec2(10, 120));  // near the top-left corner
    Sprite* bottom = Sprite::createWithTexture(blue.get());
    bottom->setPosition(Vec2(54, 8));  // near the bottom-right corner
    scene->addChild(top);
    scene->addChild(bottom);
    frame();
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vantrel_offscreen_" + std::to_string(::getpid()) + ".png"))
                           .string();
    ASSERT_TRUE(gl->saveScreenshot(path)) << logText();
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    std::filesystem::remove(path);
    ASSERT_EQ(image.getWidth(), kWidth);
    ASSERT_EQ(image.getHeight(), kHeight);
    auto pixel = [&](int x, int y) {
        return &image.getData()[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
    };
    const std::uint8_t* red_ = pixel(20, 16);
    const std::uint8_t* blue_ = pixel(108, 240);
    const std::uint8_t* black = pixel(64, 128);
    EXPECT_EQ(red_[0], 255);
    EXPECT_EQ(red_[2], 0);
    EXPECT_EQ(blue_[2], 255);
    EXPECT_EQ(blue_[0], 0);
    EXPECT_EQ(black[0] + black[1] + black[2], 0);
    EXPECT_EQ(black[3], 255);  // opaque, whatever blending left in the frame's alpha
}

TEST_F(OffscreenGLTest, AScreenshotThatCannotBeWrittenIsReported) {
    frame();
    EXPECT_FALSE(gl->saveScreenshot("/no/such/folder/shot.png"));
    EXPECT_NE(logText().find("cannot write /no/such/folder/shot.png"), std::string::npos) << logText();
}

TEST_F(OffscreenGLTest, NeedsNoDisplayAndNoDriverName) {
    gl.reset();
    Director::getInstance()->setRenderer(nullptr);
    std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    {
        DriverAllocations allocations;
        gl = OffscreenGL::create(Size(kWidth, kHeight));
    }
    const char* used = SDL_GetCurrentVideoDriver();
    std::string usedName = used ? used : "";
    if (!driver.empty())
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(gl) << logText();
    EXPECT_EQ(usedName, "offscreen");
    Director::getInstance()->setRenderer(&gl->renderer());
    frame();
}

}  // namespace
}  // namespace vt::test
