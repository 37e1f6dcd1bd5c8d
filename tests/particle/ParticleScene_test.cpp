// Particle systems inside a running scene: the director's frames drive and draw them.
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"

namespace vt {
namespace {

// Runs particle systems through Director::mainLoop() with a renderer that only counts, so a test
// can tell how many quads and draw calls the last frame made.
class ParticleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        // A fixed seed makes the random spread of the particles the same in every run.
        Random::seed(11);
        director()->reset();
        FileUtils::getInstance()->setResourceRoot(std::string(VANTREL_TEST_DATA_DIR) + "/resource/");
        GLView* view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);
        // The director is given the address of a fixture member, so TearDown() resets the director
        // before the fixture is destroyed.
        director()->setRenderer(&renderer);
    }
    void TearDown() override {
        director()->reset();
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->reset();
        Log::setQuiet(false);
    }
    static Director* director() { return Director::getInstance(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(1.0f / 60);
    }
    NullRenderer renderer;
};

TEST_F(ParticleSceneTest, PooledSystemsBurstDrawAndFallIdleInAScene) {
    Scene* scene = Scene::create();
    std::vector<ParticleSystem*> pool;
    for (int i = 0; i < 40; ++i) {
        ParticleSystem* s = ParticleSystem::create("particles/burst.plist");
        // Without this a finished system could leave the scene, and the pool could not restart it
        // by pointer.
        s->setAutoRemoveOnFinish(false);
        // Stopped before the first frame, so all 40 start idle and draw nothing.
        s->stopSystem();
        scene->addChild(s, 50);
        pool.push_back(s);
    }
    director()->runWithScene(scene);
    frames(2);
    EXPECT_EQ(renderer.quadsLastFrame(), 0u);

    for (int i = 0; i < 3; ++i) {
        pool[std::size_t(i)]->setPosition(100.0f * float(i + 1), 500);
        pool[std::size_t(i)]->resetSystem();
    }
    frames(6);  // the 0.1 s emission window
    std::size_t alive = 0;
    for (ParticleSystem* s : pool) alive += std::size_t(s->getParticleCount());
    // 100 particles per second for 0.1 s is 10 from each of the three restarted systems; the other
    // 37 add none.
    EXPECT_EQ(alive, 30u);
    EXPECT_EQ(renderer.quadsLastFrame(), 30u);
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1u) << "same texture and blend: one batch";

    // 40 frames are about 0.67 s, longer than the 0.5 s life.
    frames(40);  // past the half-second life
    for (ParticleSystem* s : pool) EXPECT_TRUE(s->isIdle());
    EXPECT_EQ(renderer.quadsLastFrame(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 40u) << "pooled systems stay in the scene";
}

TEST_F(ParticleSceneTest, ASystemOffTheScreenStopsBeingUpdated) {
    Scene* scene = Scene::create();
    ParticleSystem* s = ParticleSystem::create("particles/burst.plist");
    scene->addChild(s);
    director()->runWithScene(scene);
    frames(3);
    int count = s->getParticleCount();
    EXPECT_GT(count, 0);
    // Keeps the system alive once its parent has let go of it, so it can still be inspected.
    RefPtr<ParticleSystem> held = s;
    s->removeFromParent();
    // A full second is twice the particles' life: had updates gone on, the count would have
    // dropped to 0.
    frames(60);
    EXPECT_EQ(s->getParticleCount(), count) << "updated while not in a running scene";
}

}  // namespace
}  // namespace vt
