#pragma once
// Shared set-up of the scene tests: a clean director with a 640 x 1136 view, a null renderer
// and the test data folder as resource root.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace vt::test {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Director::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(VANTREL_TEST_DATA_DIR "/scene");
        TextureCache::getInstance()->removeAllTextures();
        install();
        baseline = Ref::liveObjects();
    }
    // Resets the director, empties the texture cache and installs a new view and the renderer
    // again, so that counts of live objects compare with `baseline`.
    void restart() {
        director()->reset();
        TextureCache::getInstance()->removeAllTextures();
        install();
    }
    void install() {
        GLView* view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);
        director()->setRenderer(&renderer);
        AutoreleasePool::getInstance().clear();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Log::setQuiet(false);
    }
    static Director* director() { return Director::getInstance(); }
    void frame(float dt = 1.0f / 60) { director()->mainLoop(dt); }

    // A solid texture of its own, so each sprite is told apart by its batch.
    static RefPtr<Texture2D> solidTexture(int w = 4, int h = 4) {
        return RefPtr<Texture2D>(
            Texture2D::createWithData(std::vector<std::uint8_t>(std::size_t(w * h * 4), 255), w, h, true));
    }

    NullRenderer renderer;
    long baseline = 0;
};

}  // namespace vt::test
