// The board layer's motion blur: seven sprites of the play layout are drawn through a shader that
// smears them along the direction in which they moved since the previous frame. Only a sprite
// that moved draws with the blur program; one program serves every sprite of every board layer.
#include <cmath>

#include "Layers/PlayCoreLayer.h"
#include "base/Log.h"
#include "render/GLProgram.h"
#include "render/GLProgramCache.h"
#include "render/GLProgramState.h"
#include "resource/FileUtils.h"
#include "scene/Sprite.h"

using namespace vt;

namespace {

// The layout's members that are blurred, in this order; the last has no "_effect" ending.
constexpr const char* kEffectSpriteNames[] = {
    "background_effect",     "scoreBoard_effect",     "checkerBoard_bg_effect", "checkerBoard_effect",
    "blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"};

constexpr const char* kBlurShaderFile = "res/shader/motionblur.frag";

// Any movement, however small, gives a step of this length; only its direction matters.
constexpr float kBlurStepLength = 0.002f;

// The one blur program, built on first use and kept in the program cache (under the shader's
// file name) for every later board layer. Null when the shader does not build.
GLProgram* sharedBlurProgram() {
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (GLProgram* program = cache->getGLProgram(kBlurShaderFile))
        return program;
    const std::string fragment = FileUtils::getInstance()->getStringFromFile(kBlurShaderFile);
    // The factory binds the standard attributes (position 0, colour 1, texture coordinate 2),
    // links and looks up the standard uniforms.
    GLProgram* program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragment);
    if (!program) {
        log("PlayCoreLayer: the motion-blur shader %s did not build; sprites stay sharp", kBlurShaderFile);
        return nullptr;
    }
    cache->addGLProgram(program, kBlurShaderFile);
    return program;
}

}  // namespace

void PlayCoreLayer::initSprites(float) {
    // Once per layer: a second run would track every sprite twice.
    if (effectsReady)
        return;
    for (const char* name : kEffectSpriteNames) {
        Sprite* sprite = getSprite(name);
        if (!sprite) {
            // A layout without one of them still plays; that sprite is simply drawn sharp.
            log("PlayCoreLayer: the layout has no sprite \"%s\"; it is drawn without motion blur", name);
            continue;
        }
        effectSprites.push_back({sprite, Vec2::ZERO, nullptr});
    }
    for (const EffectSprite& effect : effectSprites) initGL(effect.sprite);
    effectsReady = true;
}

EffectSprite* PlayCoreLayer::effectFor(Sprite* sprite) {
    for (EffectSprite& effect : effectSprites) {
        if (effect.sprite == sprite)
            return &effect;
    }
    return nullptr;
}

void PlayCoreLayer::initGL(Sprite* sprite) {
    EffectSprite* effect = sprite ? effectFor(sprite) : nullptr;
    if (!effect)
        return;
    GLProgram* program = sharedBlurProgram();
    if (!program)
        return;
    // Each sprite needs its own uniform values, so each gets its own state of the one program.
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformInt("i_num", 0);
    state->setUniformFloat("f_weight", 0.0625f);
    state->setUniformVec2("v_ins", Vec2::ZERO);
    effect->blur = state;
    // Resting values are a plain lookup: the sprite keeps the default program until it moves.
    sprite->setGLProgramState(nullptr);
}

void PlayCoreLayer::update(float) {
    moveTrayRiders();
    if (!effectsReady)
        return;
    for (EffectSprite& effect : effectSprites) {
        const Vec2 world = effect.sprite->convertToWorldSpace(Vec2::ZERO);
        updateGL(effect, world - effect.lastPosition);
        effect.lastPosition = world;
    }
    shareEqualBlurStates();
}

void PlayCoreLayer::shareEqualBlurStates() {
    // Sprites moving alike (a timeline moving their group, the layer shaking) hold equal values;
    // drawn with one state, neighbours of one picture (the tray slots) stay one batch.
    for (std::size_t j = 1; j < effectSprites.size(); ++j) {
        GLProgramState* mine = effectSprites[j].sprite->getGLProgramState();
        if (!mine)
            continue;
        for (std::size_t i = 0; i < j; ++i) {
            GLProgramState* theirs = effectSprites[i].sprite->getGLProgramState();
            if (theirs && theirs->getGLProgram() == mine->getGLProgram() &&
                theirs->getUniforms() == mine->getUniforms()) {
                effectSprites[j].sprite->setGLProgramState(theirs);
                break;
            }
        }
    }
}

void PlayCoreLayer::updateGL(Sprite* sprite, const Vec2& delta) {
    if (EffectSprite* effect = sprite ? effectFor(sprite) : nullptr)
        updateGL(*effect, delta);
}

void PlayCoreLayer::updateGL(EffectSprite& effect, const Vec2& delta) {
    GLProgramState* state = effect.blur.get();
    if (!state)
        return;
    // A write of the value a uniform already holds changes nothing, so a sprite that keeps its
    // direction gives the backend nothing new to send.
    state->setUniformInt("i_num", 5);
    state->setUniformFloat("f_weight", 1.0f / 6.0f);
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const bool moved = length > 0;
    const Vec2 step =
        moved ? Vec2(-delta.x / length * kBlurStepLength, -delta.y / length * kBlurStepLength) : Vec2::ZERO;
    state->setUniformVec2("v_ins", step);
    // No movement is a plain texture lookup: the default program draws it the same and keeps
    // the sprite in the batch of its neighbours.
    effect.sprite->setGLProgramState(moved ? state : nullptr);
}
