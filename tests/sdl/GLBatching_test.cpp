// Batching and GL object lifetime: quads that share texture, blend and program state go out in
// one draw call; textures upload once and free their GL names when they die or change; programs
// and textures survive a renderer being replaced (a new context draws them again).
#include <GLES2/gl2.h>

#include "OffscreenFixture.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "scene/Sprite.h"

namespace vt::test {
namespace {

using GLBatchingTest = OffscreenTest;

TEST_F(GLBatchingTest, DrawCallsFollowChangesOfTextureBlendAndProgram) {
    auto a = solid(Rgba{255, 0, 0, 255}), b = solid(Rgba{0, 255, 0, 255});
    // Held here: the sprites that use it are rebuilt for each case.
    RefPtr<GLProgramState> state = GLProgramState::create(GLProgram::createWithByteArrays(
        GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG));
    struct Sprite_ {
        Texture2D* texture;
        BlendFunc blend;
        GLProgramState* state;
    };
    const BlendFunc normal = BlendFunc::ALPHA_PREMULTIPLIED, add = BlendFunc::ADDITIVE;
    struct Case {
        const char* name;
        std::vector<Sprite_> sprites;
        std::size_t drawCalls;
    } cases[] = {
        {"64 of one texture", std::vector<Sprite_>(64, {a.get(), normal, nullptr}), 1},
        {"alternating textures",
         {{a.get(), normal, nullptr}, {b.get(), normal, nullptr}, {a.get(), normal, nullptr}},
         3},
        {"grouped textures",
         {{a.get(), normal, nullptr}, {a.get(), normal, nullptr}, {b.get(), normal, nullptr}},
         2},
        {"a blend change", {{a.get(), normal, nullptr}, {a.get(), add, nullptr}, {a.get(), add, nullptr}}, 2},
        {"a program state",
         {{a.get(), normal, nullptr}, {a.get(), normal, state.get()}, {a.get(), normal, nullptr}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        float x = 4;
        for (const Sprite_& s : c.sprites) {
            Sprite* sprite = Sprite::createWithTexture(s.texture);
            sprite->setBlendFunc(s.blend);
            sprite->setGLProgramState(s.state);
            sprite->setPosition(Vec2(x, 20));
            x += 0.5f;
            scene->addChild(sprite);
        }
        frame();
        EXPECT_EQ(gl->renderer().drawCallsLastFrame(), c.drawCalls);
        EXPECT_EQ(gl->renderer().quadsLastFrame(), c.sprites.size());
    }
}

TEST_F(GLBatchingTest, TexturesUploadOnceAndFreeTheirNamesWhenTheyDie) {
    auto kept = solid(Rgba{255, 0, 0, 255});
    auto doomed = solid(Rgba{0, 0, 255, 255});
    Sprite* one = Sprite::createWithTexture(kept.get());
    Sprite* two = Sprite::createWithTexture(doomed.get());
    one->setPosition(Vec2(10, 10));
    two->setPosition(Vec2(30, 10));
    scene->addChild(one);
    scene->addChild(two);
    frame();
    frame();
    EXPECT_EQ(gl->glRenderer().texturesUploaded(), 2u);
    EXPECT_NE(doomed->getBackendHandle(), nullptr);

    two->removeFromParent();
    doomed = nullptr;  // the last reference: the deleter hook frees the GL texture
    frame();
    EXPECT_EQ(gl->glRenderer().texturesUploaded(), 1u);
    EXPECT_COLOR_AT(10, 10, (Rgba{255, 0, 0, 255}));
    EXPECT_COLOR_AT(30, 10, (Rgba{0, 0, 0, 255}));
}

TEST_F(GLBatchingTest, NewPixelsInATextureAreUploadedAgain) {
    auto texture = solid(Rgba{255, 0, 0, 255});
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(10, 10));
    scene->addChild(sprite);
    frame();
    EXPECT_COLOR_AT(10, 10, (Rgba{255, 0, 0, 255}));
    std::vector<std::uint8_t> green(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    ASSERT_TRUE(texture->initWithData(green, 8, 8, true));
    frame();
    EXPECT_COLOR_AT(10, 10, (Rgba{0, 255, 0, 255}));
}

TEST_F(GLBatchingTest, ATextureLargerThanTheDriverAllowsIsReportedAndDrawnPlain) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int wide = maxSize + 1;
    std::vector<std::uint8_t> blue(std::size_t(wide) * 4, 0);
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    auto texture = Texture2D::makeWithData(std::move(blue), wide, 1, true);
    ASSERT_TRUE(texture);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setScaleX(16.0f / float(wide));
    sprite->setScaleY(16);
    sprite->setColor(Color3B{255, 255, 0});
    sprite->setPosition(Vec2(20, 20));
    scene->addChild(sprite);
    frame();
    frame();
    EXPECT_COLOR_AT(20, 20, (Rgba{255, 255, 0, 255}));  // the sprite's colour, no picture
    int reports = 0;
    for (const auto& line : logLines) reports += line.find("more than this GL allows") != std::string::npos;
    EXPECT_EQ(reports, 1) << logText();
}

// Headless runs and earlier windows make programs and textures before (or without) this
// context; a new renderer links and uploads them on first use.
TEST_F(GLBatchingTest, ProgramsAndTexturesOutliveTheirRenderer) {
    const char* yellow = R"(
precision mediump float;
uniform float u_level;
void main() { gl_FragColor = vec4(u_level, u_level, 0.0, 1.0); }
)";
    GLProgramState* state = GLProgramState::create(
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, yellow));
    ASSERT_NE(state, nullptr) << logText();
    state->setUniformFloat("u_level", 1.0f);
    auto texture = solid(Rgba{255, 255, 255, 255});
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setGLProgramState(state);
    sprite->setPosition(Vec2(20, 20));
    scene->addChild(sprite);
    frame();
    EXPECT_COLOR_AT(20, 20, (Rgba{255, 255, 0, 255}));

    // A new context: every GL name of the old one is gone.
    Director::getInstance()->setRenderer(nullptr);
    {
        DriverAllocations driver;
        gl.reset();
        EXPECT_EQ(texture->getBackendHandle(), nullptr);
        EXPECT_EQ(state->getGLProgram()->getBackendHandle(), nullptr);
        gl = OffscreenGL::create(Size(kWidth, kHeight));
    }
    ASSERT_TRUE(gl) << logText();
    Director::getInstance()->setRenderer(&gl->renderer());
    state->setUniformFloat("u_level", 0.5f);
    frame();
    EXPECT_COLOR_AT(20, 20, (Rgba{128, 128, 0, 255}));
}

}  // namespace
}  // namespace vt::test
