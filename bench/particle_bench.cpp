// The clearing effect's worst case: pools of stopped systems, many restarted at once, updated
// and drawn every frame; and the crash-safe save that follows every placement.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"

namespace {

// Times two separate costs: updating and drawing a pool of short particle bursts into a null
// renderer, and writing a small file through FileUtils. The burst settings here feed the pool,
// which is built once and then restarted in place, so creating systems is never timed. The save
// benchmark shares nothing with the particles.
vt::ParticleSystem::Config burstConfig() {
    vt::ParticleSystem::Config c;
    c.maxParticles = 30;
    c.duration = 0.1f;
    c.life = 0.6f;
    c.lifeVar = 0.2f;
    // 300 a second for 0.1 s gives 30 particles, just what maxParticles allows.
    c.emissionRate = 300;
    c.angle = 90;
    c.angleVar = 180;
    c.speed = 150;
    c.speedVar = 50;
    c.gravity = vt::Vec2(0, -400);
    c.startSize = 20;
    c.endSize = 4;
    c.startColorVar = {0.1f, 0.1f, 0.1f, 0};
    c.endColor = {1, 1, 1, 0};
    return c;
}

// `busy` of 160 pooled systems restarted at once, then one frame of update + draw.
void BM_ParticleFrame(benchmark::State& state) {
    const int busy = int(state.range(0));
    std::vector<vt::RefPtr<vt::ParticleSystem>> pool;
    for (int i = 0; i < 160; ++i) {
        pool.emplace_back(vt::ParticleSystem::createWithConfig(burstConfig()));
        pool.back()->stopSystem();
    }
    // The RefPtrs in the vector keep the systems alive once the autorelease pool lets go of its
    // references.
    vt::AutoreleasePool::getInstance().clear();
    vt::NullRenderer renderer;
    int frame = 0;
    for (auto _ : state) {
        // Restarts fall on frames 0, 40, 80 and so on, about every 0.67 s, and count in the
        // measured time.
        if (frame++ % 40 == 0)
            for (int i = 0; i < busy; ++i) pool[std::size_t(i)]->resetSystem();
        renderer.beginFrame(vt::Size(640, 1136), vt::Vec2::ZERO, vt::Size(640, 1136));
        // The whole pool is visited, stopped systems too: with 16 busy, the other 144 still cost
        // their calls.
        for (auto& s : pool) {
            s->update(1.0f / 60.0f);
            s->draw(renderer, vt::AffineTransform::IDENTITY);
        }
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.quadsLastFrame());
    }
    // Taken from the last frame alone, not averaged over the run.
    state.counters["quads/frame"] = double(renderer.quadsLastFrame());
}
BENCHMARK(BM_ParticleFrame)->Arg(16)->Arg(64)->Arg(160);

void BM_CrashSafeSave(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "vt-bench-save").string();
    std::filesystem::create_directories(dir);
    std::string data(std::size_t(state.range(0)), 'x');
    for (auto _ : state) {
        // Each iteration writes the same path, so after the first one an existing file is
        // replaced.
        if (!vt::FileUtils::getInstance()->writeStringToFile(data, dir + "/game.json"))
            state.SkipWithError("write failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CrashSafeSave)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
