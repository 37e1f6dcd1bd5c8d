#pragma once
// Shared set-up of the GL tests: an offscreen GL ES 2 renderer of 128 x 256 pixels under a
// 64 x 128 design (two pixels per design unit), installed into a clean director. Skips when the
// machine can make no GL context at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backends/gles2/GLRenderer.h"
#include "backends/sdl/OffscreenGL.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"

namespace vt::test {

// The GL driver keeps caches of its own until the process ends (compiled shaders, JIT code);
// they are not ours, so the leak checker ignores what is allocated inside driver calls.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
};

struct Rgba {
    int r, g, b, a;
};

class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 128, kHeight = 256;

    void SetUp() override {
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        // ctest sets this; a bare run of the test binary should not need a display either.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        {
            DriverAllocations driver;
            gl = OffscreenGL::create(Size(kWidth, kHeight));
        }
        if (!gl)
            GTEST_SKIP() << "no GL ES 2 context on this machine: " << logText();
        GLView* view = GLView::create(Size(kWidth, kHeight));
        view->setDesignResolutionSize(64, 128, ResolutionPolicy::FIXED_WIDTH);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setRenderer(&gl->renderer());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        {
            DriverAllocations driver;
            gl.reset();
        }
        Log::setSink(nullptr);
        Log::setQuiet(false);
    }

    // One frame drawn, then its pixels read back.
    void frame() {
        DriverAllocations driver;
        Director::getInstance()->mainLoop(1.0f / 60);
        pixels = gl->readPixels();
        // Set to a folder to keep each test's frame as a PNG for a look by eye.
        if (const char* dir = std::getenv("VANTREL_GL_TEST_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            gl->saveScreenshot(std::string(dir) + "/" + info->name() + ".png");
        }
    }
    // The colour at a design point (origin bottom-left).
    Rgba at(float x, float y) const {
        int px = int(x * 2), py = kHeight - 1 - int(y * 2);
        const std::uint8_t* p = &pixels[(std::size_t(py) * kWidth + std::size_t(px)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool near(const Rgba& got, const Rgba& want, int tolerance = 3) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }
    static std::string text(const Rgba& c) {
        return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }
    // A texture of one colour (straight alpha in, premultiplied stored).
    static RefPtr<Texture2D> solid(Rgba c, int w = 8, int h = 8) {
        std::vector<std::uint8_t> rgba(std::size_t(w * h) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = std::uint8_t(c.r * c.a / 255);
            rgba[i + 1] = std::uint8_t(c.g * c.a / 255);
            rgba[i + 2] = std::uint8_t(c.b * c.a / 255);
            rgba[i + 3] = std::uint8_t(c.a);
        }
        return Texture2D::makeWithData(std::move(rgba), w, h, true);
    }
    std::string logText() const {
        std::string all;
        for (const auto& l : logLines) all += l + "\n";
        return all;
    }

    std::unique_ptr<OffscreenGL> gl;
    Scene* scene = nullptr;
    std::vector<std::uint8_t> pixels;
    std::vector<std::string> logLines;
};

#define EXPECT_COLOR_AT(x, y, want)                                                             \
    do {                                                                                        \
        Rgba got_ = at(x, y);                                                                   \
        EXPECT_TRUE(near(got_, want))                                                           \
            << "at (" << (x) << "," << (y) << ") got " << text(got_) << " want " << text(want); \
    } while (0)

}  // namespace vt::test
