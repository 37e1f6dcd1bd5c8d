// Motion blur of the play layout's sprites: nothing is touched before the preparation 1 s after
// the board layer is shown; then each sprite's "v_ins" points along its last movement (towards
// the origin in the first frame, when the previous position is still (0, 0)) with length 0.002,
// and a sprite at rest gets (0, 0). Only a sprite that moved draws with the blur program, which
// one program serves for every sprite; at rest the sprites batch as if there were no blur.
#include <cmath>

#include "GameEngineTestSupport.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "render/NullRenderer.h"

namespace enginetest {
namespace {

constexpr const char* kNames[] = {"background_effect",   "scoreBoard_effect",     "checkerBoard_bg_effect",
                                  "checkerBoard_effect", "blockBoardBg_1_effect", "blockBoardBg_2_effect",
                                  "blockBoardBg_3"};

class BlurTest : public EngineTest {
protected:
    // Adds the layout's blur sprites to the board layer as the layout reader would, except `skip`.
    void addSprites(const std::string& skip = "") {
        for (int i = 0; i < 7; ++i) {
            if (kNames[i] == skip)
                continue;
            vt::Sprite* sprite = vt::Sprite::create("res/images/tray_slot.png");
            sprite->setPosition(vt::Vec2(60.0f + 70 * i, 900.0f - 110 * i));
            layer->addChild(sprite, 0);
            layer->assignMember(layer, kNames[i], sprite);
            sprites[kNames[i]] = sprite;
        }
    }
    // The uniform values the layer keeps for the sprite named `name`; null before the preparation.
    vt::GLProgramState* state(const std::string& name) {
        for (const EffectSprite& effect : layer->effectSprites) {
            if (effect.sprite == sprites.at(name))
                return effect.blur.get();
        }
        return nullptr;
    }
    // What the sprite named `name` draws with in the next frame.
    vt::GLProgramState* drawnWith(const std::string& name) { return sprites.at(name)->getGLProgramState(); }
    const vt::NullRenderer& renderer() const { return *runtime->getNullRenderer(); }
    // Batches of the last frame drawn with some program state, and the quads they hold.
    std::size_t quadsWithAProgramState() const {
        std::size_t quads = 0;
        for (const vt::NullRenderer::Batch& batch : renderer().batches())
            quads += batch.programState ? batch.quadCount : 0;
        return quads;
    }
    static vt::Vec2 unit(vt::Vec2 v) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        return {v.x / length, v.y / length};
    }
    // Steps director frames until the first per-frame uniforms are written; false after 2 s.
    bool stepToFirstBlurFrame() {
        for (int i = 0; i < 120; ++i) {
            runtime->stepFrame();
            vt::GLProgramState* s = state("background_effect");
            if (s && s->getUniformInt("i_num") == 5)
                return true;
        }
        return false;
    }
    std::map<std::string, vt::Sprite*> sprites;
};

TEST_F(BlurTest, NothingIsTouchedBeforeThePreparation) {
    addSprites();
    runtime->stepFrames(55);  // under a second since the layer was shown
    EXPECT_FALSE(layer->effectsReady);
    for (const auto& [name, sprite] : sprites) EXPECT_EQ(sprite->getGLProgramState(), nullptr) << name;
    // Up to the frame of the preparation: its own update has not run yet.
    for (int i = 0; i < 20 && !layer->effectsReady; ++i) runtime->stepFrame();
    ASSERT_TRUE(layer->effectsReady);
    ASSERT_EQ(layer->effectSprites.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(layer->effectSprites[i].sprite, sprites[kNames[i]]) << "in the listed order";
        vt::GLProgramState* s = state(kNames[i]);
        ASSERT_NE(s, nullptr) << kNames[i];
        EXPECT_EQ(s->getGLProgram()->getVertexSource(),
                  vt::GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT);
        EXPECT_NE(s->getGLProgram()->getFragmentSource().find("uniform vec2 v_ins"), std::string::npos);
        EXPECT_EQ(s->getUniformInt("i_num", -1), 0) << kNames[i];
        EXPECT_FLOAT_EQ(s->getUniformFloat("f_weight"), 0.0625f);
        EXPECT_EQ(s->getUniformVec2("v_ins", vt::Vec2(1, 1)), vt::Vec2::ZERO);
        EXPECT_EQ(s->getGLProgram(), state(kNames[0])->getGLProgram()) << "one program for all";
    }
    EXPECT_NE(state(kNames[0]), state(kNames[1])) << "each sprite keeps its own uniform values";
}

TEST_F(BlurTest, FirstFramePointsToTheOriginThenARestingSpriteGetsZero) {
    addSprites();
    ASSERT_TRUE(stepToFirstBlurFrame());
    for (const auto& [name, sprite] : sprites) {
        vt::GLProgramState* s = state(name);
        const vt::Vec2 world = sprite->convertToWorldSpace(vt::Vec2::ZERO);
        const vt::Vec2 expected = unit(world) * -0.002f;
        const vt::Vec2 v = s->getUniformVec2("v_ins");
        EXPECT_NEAR(v.x, expected.x, 1e-7f) << name;
        EXPECT_NEAR(v.y, expected.y, 1e-7f) << name;
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 0.002f, 1e-7f) << name;
        EXPECT_FLOAT_EQ(s->getUniformFloat("f_weight"), 1.0f / 6.0f);
        EXPECT_EQ(drawnWith(name), s) << name << " moved, so it is drawn blurred";
    }
    EXPECT_EQ(quadsWithAProgramState(), 7u);
    runtime->stepFrame();
    for (const auto& [name, sprite] : sprites) {
        EXPECT_EQ(state(name)->getUniformVec2("v_ins"), vt::Vec2::ZERO) << name;
        EXPECT_EQ(state(name)->getUniformInt("i_num"), 5);
        EXPECT_EQ(drawnWith(name), nullptr) << name << " rests, so it is drawn plain";
    }
    EXPECT_EQ(quadsWithAProgramState(), 0u);
}

TEST_F(BlurTest, OnlyTheDirectionOfTheMovementCounts) {
    addSprites();
    ASSERT_TRUE(stepToFirstBlurFrame());
    vt::Sprite* slow = sprites["blockBoardBg_1_effect"];
    vt::Sprite* fast = sprites["blockBoardBg_2_effect"];
    slow->setPosition(slow->getPosition() + vt::Vec2(0.25f, 0));
    fast->setPosition(fast->getPosition() + vt::Vec2(80, 0));
    runtime->stepFrame();
    EXPECT_EQ(state("blockBoardBg_1_effect")->getUniformVec2("v_ins"), vt::Vec2(-0.002f, 0));
    EXPECT_EQ(state("blockBoardBg_2_effect")->getUniformVec2("v_ins"), vt::Vec2(-0.002f, 0));
    EXPECT_EQ(state("blockBoardBg_3")->getUniformVec2("v_ins"), vt::Vec2::ZERO);
}

// The seven sprites share one texture here, so with no blur they are one batch; resting blur
// sprites must not split it, and a mover is drawn, alone, with its own state of the one program.
TEST_F(BlurTest, OnlyAMovingSpriteDrawsWithTheBlurProgram) {
    addSprites();
    runtime->stepFrame();
    const std::size_t drawCallsWithoutBlur = renderer().drawCallsLastFrame();
    ASSERT_EQ(quadsWithAProgramState(), 0u);
    ASSERT_TRUE(stepToFirstBlurFrame());
    runtime->stepFrame();
    EXPECT_EQ(renderer().drawCallsLastFrame(), drawCallsWithoutBlur) << "at rest";
    EXPECT_EQ(quadsWithAProgramState(), 0u);

    struct Step {
        const char* moves;  // null: nothing moves
        vt::Vec2 by;
    } steps[] = {{"checkerBoard_effect", {0, 12}},
                 {"checkerBoard_effect", {0, 12}},
                 {nullptr, {}},
                 {"blockBoardBg_3", {-3, 0}},
                 {nullptr, {}},
                 {nullptr, {}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.moves ? step.moves : "nothing moves");
        if (step.moves)
            sprites[step.moves]->setPosition(sprites[step.moves]->getPosition() + step.by);
        runtime->stepFrame();
        std::size_t blurred = 0;
        for (const vt::NullRenderer::Batch& batch : renderer().batches()) {
            if (!batch.programState)
                continue;
            ++blurred;
            EXPECT_EQ(batch.programState, step.moves ? state(step.moves) : nullptr);
            EXPECT_EQ(batch.quadCount, 1u);
            EXPECT_EQ(batch.programState->getGLProgram(), state(kNames[0])->getGLProgram());
        }
        EXPECT_EQ(blurred, step.moves ? 1u : 0u);
        if (!step.moves) {
            EXPECT_EQ(renderer().drawCallsLastFrame(), drawCallsWithoutBlur);
        }
    }
}

// Sprites that move alike draw with one state, so the neighbours of one picture stay one batch.
TEST_F(BlurTest, SpritesMovingAlikeShareOneBatch) {
    addSprites();
    ASSERT_TRUE(stepToFirstBlurFrame());
    runtime->stepFrame();
    const char* tray[] = {"blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};
    struct Case {
        const char* what;
        vt::Vec2 by[3];
        std::vector<std::size_t> blurredBatches;  // quads of each batch drawn blurred, in order
    } cases[] = {
        {"all three alike", {{0, 5}, {0, 5}, {0, 5}}, {3}},
        {"at different speeds in one direction", {{0, 1}, {0, 30}, {0, 2}}, {3}},
        {"the middle one the other way", {{0, 5}, {0, -5}, {0, 5}}, {1, 1, 1}},
        {"the middle one at rest", {{4, 0}, {0, 0}, {4, 0}}, {1, 1}},
        {"the last two alike", {{-4, 0}, {0, 2}, {0, 2}}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) sprites[tray[i]]->setPosition(sprites[tray[i]]->getPosition() + c.by[i]);
        runtime->stepFrame();
        std::vector<std::size_t> blurred;
        for (const vt::NullRenderer::Batch& batch : renderer().batches()) {
            if (batch.programState)
                blurred.push_back(batch.quadCount);
        }
        EXPECT_EQ(blurred, c.blurredBatches);
        for (int i = 0; i < 3; ++i) {
            vt::GLProgramState* drawn = drawnWith(tray[i]);
            const bool moved = c.by[i] != vt::Vec2::ZERO;
            ASSERT_EQ(drawn != nullptr, moved) << tray[i];
            if (moved) {
                EXPECT_EQ(drawn->getUniforms(), state(tray[i])->getUniforms())
                    << tray[i] << " drawn with its values";
            }
        }
    }
}

// A new game makes a new board layer; its sprites use the program the first one built.
TEST_F(BlurTest, EveryBoardLayerSharesOneBlurProgram) {
    addSprites();
    ASSERT_TRUE(stepToFirstBlurFrame());
    vt::RefPtr<vt::GLProgram> first = state(kNames[0])->getGLProgram();

    engine->setLayer(nullptr);
    vt::Scene* next = vt::Scene::create();
    layer = PlayCoreLayer::create();
    next->addChild(layer);
    vt::Director::getInstance()->replaceScene(next);
    sprites.clear();
    addSprites();
    ASSERT_TRUE(stepToFirstBlurFrame());
    for (const char* name : kNames) EXPECT_EQ(state(name)->getGLProgram(), first.get()) << name;
}

TEST_F(BlurTest, AMissingSpriteIsLoggedOnceAndLeftOut) {
    std::vector<std::string> lines;
    vt::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    addSprites("checkerBoard_effect");
    ASSERT_TRUE(stepToFirstBlurFrame());
    runtime->stepFrames(30);
    layer->initSprites(0);  // a second preparation changes nothing
    vt::Log::setSink(nullptr);
    EXPECT_EQ(layer->effectSprites.size(), 6u);
    int mentions = 0;
    for (const std::string& line : lines)
        mentions += line.find("\"checkerBoard_effect\"") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    for (const EffectSprite& effect : layer->effectSprites) EXPECT_NE(effect.sprite, nullptr);
}

}  // namespace
}  // namespace enginetest
