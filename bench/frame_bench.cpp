// One headless frame (Director::mainLoop into the null renderer) over a scene of 500 sprites,
// with and without running actions. The allocation counter shows whether a steady frame
// touches the heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/NullRenderer.h"
#include "resource/Texture2D.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

constexpr int kSprites = 500;

// Builds the scene, runs a few frames to settle the buffers, and cleans up after the benchmark.
class FrameFixture {
public:
    explicit FrameFixture(bool withActions) {
        Log::setQuiet(true);
        Director* director = Director::getInstance();
        director->reset();
        GLView* view = GLView::create(Size(1080, 2160));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        director->setRenderer(&renderer_);
        // Five sheets, as a game scene mixes pictures: batches break where textures change.
        for (int i = 0; i < 5; ++i) {
            textures_.emplace_back(
                Texture2D::createWithData(std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16, true));
        }
        Scene* scene = Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(textures_[std::size_t(i / 100)].get());
            sprite->setPosition(float(i % 25) * 24, float(i / 25) * 50);
            if (withActions) {
                MoveBy* there = MoveBy::create(1.0f, Vec2(10, 5));
                sprite->runAction(RepeatForever::create(Sequence::create(there, there->reverse(), nullptr)));
                sprite->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
            }
            scene->addChild(sprite, i % 3);
        }
        director->runWithScene(scene);
        for (int i = 0; i < 5; ++i) director->mainLoop(1.0f / 60);
    }
    ~FrameFixture() {
        Director::getInstance()->reset();
        textures_.clear();
        AutoreleasePool::getInstance().clear();
    }
    const NullRenderer& renderer() const { return renderer_; }

private:
    NullRenderer renderer_;
    std::vector<RefPtr<Texture2D>> textures_;
};

void runFrames(benchmark::State& state, bool withActions) {
    FrameFixture fixture(withActions);
    Director* director = Director::getInstance();
    std::uint64_t before = vt::AllocationCounter::total();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
    }
    std::uint64_t allocations = vt::AllocationCounter::total() - before;
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["quads"] = double(fixture.renderer().quadsLastFrame());
    state.counters["batches"] = double(fixture.renderer().drawCallsLastFrame());
}

void BM_FrameWithActions(benchmark::State& state) {
    runFrames(state, true);
}
void BM_FrameIdle(benchmark::State& state) {
    runFrames(state, false);
}

BENCHMARK(BM_FrameWithActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
