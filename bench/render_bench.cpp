// One rendered frame of a busy play screen: the 8 x 8 board full of cells, three tray pieces of
// five cells, the score labels, and 160 particle systems emitting (four per cell of a 40-cell
// clear, in the play scene's pool order). Drawn by the GL ES 2 renderer offscreen (Mesa's
// llvmpipe: the "GPU" is CPU threads too, so the wall time includes rasterising) and, for
// comparison, by the null renderer. Counters: draw calls and quads per frame.
// Run with SDL_VIDEODRIVER=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/OffscreenGL.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

constexpr int kParticleSystems = 160;

Sprite* cell(int colour, Vec2 at, float scale) {
    Sprite* s = Sprite::createWithSpriteFrameName("block_" + std::to_string(1 + colour % 7) + ".png");
    s->setPosition(at);
    s->setScale(scale);
    return s;
}

// The play screen's busiest moment, as nodes.
Scene* busyScene() {
    Scene* scene = Scene::create();
    Sprite* board = Sprite::create("res/images/board_bg.png");
    board->setPosition(Vec2(320, 640));
    scene->addChild(board);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            scene->addChild(cell(row * 8 + column, Vec2(56 + column * 75, 380 + row * 75), 1.0f));
    const int shape[5][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    for (int piece = 0; piece < 3; ++piece)
        for (const auto& at : shape)
            scene->addChild(cell(piece, Vec2(120 + piece * 200 + at[0] * 38, 150 + at[1] * 38), 0.5f));
    const char* fonts[] = {"scoreFonts.fnt", "numberFont.fnt", "textFont.fnt"};
    for (int i = 0; i < 4; ++i) {
        Label* label = Label::createWithBMFont(fonts[i % 3], i % 2 ? "1234567" : "98765");
        label->setPosition(Vec2(160 + (i % 2) * 320, 1040 - (i / 2) * 60));
        scene->addChild(label);
    }
    // Four pools of 40 systems, each pool added in a row as the play scene builds them; a clear
    // of 40 cells starts one system of each pool per cell, the last pool with the cell's picture.
    for (int pool = 0; pool < 4; ++pool) {
        std::string file = "res/images/particle_texture" + std::to_string(1 + pool) + ".plist";
        for (int i = 0; i < kParticleSystems / 4; ++i) {
            ParticleSystem* system = ParticleSystem::create(file);
            // Emitting for good, so every frame has particles alive.
            system->setDuration(ParticleSystem::DURATION_INFINITY);
            int colour = 1 + (i * 3) % 7;  // a cleared row's cells are of mixed colours
            if (pool < 3)
                system->setBlendFunc(BlendFunc{blend::ONE, blend::DST_ALPHA});
            else
                system->setTexture(TextureCache::getInstance()->addImage(
                    "res/images/" + std::to_string(colour) + std::to_string(colour) + ".png"));
            system->setPosition(Vec2(56 + (i % 8) * 75, 380 + (i / 8) * 75));
            scene->addChild(system, 50);
        }
    }
    return scene;
}

class BusyFrame {
public:
    explicit BusyFrame(Renderer& renderer) {
        Log::setQuiet(true);
        auto* files = FileUtils::getInstance();
        files->reset();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        files->addSearchPath("res/plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/plist/game.plist");
        Director* director = Director::getInstance();
        director->reset();
        GLView* view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        director->setRenderer(&renderer);
        director->runWithScene(busyScene());
        // Let the emitters fill up to their steady state.
        for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    }
    ~BusyFrame() {
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->reset();
    }
};

void report(benchmark::State& state, const Renderer& renderer) {
    state.counters["draw_calls"] = double(renderer.drawCallsLastFrame());
    state.counters["quads"] = double(renderer.quadsLastFrame());
}

void BM_BusyFrameGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto gl = OffscreenGL::create(Size(640, 1136));
    if (!gl) {
        state.SkipWithError("no GL ES 2 context");
        return;
    }
    {
        BusyFrame frame(gl->renderer());
        for (auto _ : state) {
            Director::getInstance()->mainLoop(1.0f / 60);
            // Wait for the driver, so the frame is really drawn within the timing.
            glFinish();
        }
        report(state, gl->renderer());
    }
}
BENCHMARK(BM_BusyFrameGL)->Unit(benchmark::kMillisecond);

void BM_BusyFrameNull(benchmark::State& state) {
    NullRenderer renderer;
    BusyFrame frame(renderer);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60);
    report(state, renderer);
}
BENCHMARK(BM_BusyFrameNull)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
