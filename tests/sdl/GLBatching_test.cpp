// Batching and GL object lifetime: quads that share texture, blend and program state go out in
// one draw call; textures upload once and free their GL names when they die or change; programs
// and textures survive a renderer being replaced (a new context draws them again); the default
// program's shortcuts (nearest sampling texel for pixel, no blending for opaque pictures) leave
// batches and pixels as they were.
#include <GLES2/gl2.h>

#include <cstdint>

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

// One pixel a design unit, so that a sprite of 8 x 8 texels can lie texel for pixel.
class GLShortcutTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (gl)
            Director::getInstance()->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight,
                                                                              ResolutionPolicy::FIXED_WIDTH);
    }
    // Texel (i, j), row j from the top, has red 32 i + 7 and green 32 j + 7: no two alike.
    static RefPtr<Texture2D> pattern(std::uint8_t alpha = 255) {
        std::vector<std::uint8_t> rgba;
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                const int scale = alpha;
                for (int c : {32 * i + 7, 32 * j + 7, 100}) rgba.push_back(std::uint8_t(c * scale / 255));
                rgba.push_back(alpha);
            }
        }
        return Texture2D::makeWithData(std::move(rgba), 8, 8, true);
    }
    // 16 x 8 texels: the pattern on the left half, nothing (alpha 0) on the right.
    static RefPtr<Texture2D> halfOpaqueSheet() {
        std::vector<std::uint8_t> rgba(16 * 8 * 4, 0);
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                std::uint8_t* p = &rgba[std::size_t(j * 16 + i) * 4];
                p[0] = std::uint8_t(32 * i + 7), p[1] = std::uint8_t(32 * j + 7), p[2] = 100, p[3] = 255;
            }
        }
        return Texture2D::makeWithData(std::move(rgba), 16, 8, true);
    }
    static GLint filterOf(Texture2D& texture) {
        glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::uintptr_t>(texture.getBackendHandle())));
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    }
    // The frame's pixel at column x, row y counted from the bottom.
    Rgba pixel(int x, int y) const {
        const std::uint8_t* p = &pixels[(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(GLShortcutTest, OpaqueBatchesDrawUnblendedAndTexelForPixelBatchesNearestWithoutSplitting) {
    auto opaque = pattern(), translucent = pattern(128), sheet = halfOpaqueSheet();
    RefPtr<GLProgramState> state = GLProgramState::create(GLProgram::createWithByteArrays(
        GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG));
    struct Look {
        Texture2D* texture;
        Vec2 at;
        float scale = 1, rotation = 0;
        std::uint8_t opacity = 255;
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
        GLProgramState* state = nullptr;
        bool flipped = false;
        Rect frame = Rect();  // of a sheet, in texels; empty: the whole texture
    };
    struct Case {
        const char* name;
        std::vector<Look> sprites;  // all of the first sprite's texture but where it says
        bool blending;              // as the frame's last batch left GL
        GLint filter;               // of the first sprite's texture
        std::size_t drawCalls;
    };
    const Vec2 aligned(20, 20), halfOff(20.5f, 20), other(60, 20);
    const Case cases[] = {
        {"opaque, texel for pixel", {{opaque.get(), aligned}}, false, GL_NEAREST, 1},
        {"mirrored", {{.texture = opaque.get(), .at = aligned, .flipped = true}}, false, GL_NEAREST, 1},
        {"half a pixel off", {{opaque.get(), halfOff}}, false, GL_LINEAR, 1},
        {"scaled", {{opaque.get(), aligned, 1.5f}}, false, GL_LINEAR, 1},
        {"turned", {{opaque.get(), aligned, 1, 90}}, false, GL_LINEAR, 1},
        {"translucent picture", {{translucent.get(), aligned}}, true, GL_NEAREST, 1},
        {"faded", {{.texture = opaque.get(), .at = aligned, .opacity = 200}}, true, GL_NEAREST, 1},
        {"additive",
         {{.texture = opaque.get(), .at = aligned, .blend = BlendFunc::ADDITIVE}},
         true,
         GL_NEAREST,
         1},
        {"straight alpha",
         {{.texture = opaque.get(), .at = aligned, .blend = BlendFunc::ALPHA_NON_PREMULTIPLIED}},
         false,
         GL_NEAREST,
         1},
        {"no blending asked",
         {{.texture = translucent.get(), .at = aligned, .blend = BlendFunc::DISABLE}},
         false,
         GL_NEAREST,
         1},
        {"a program of its own",
         {{.texture = opaque.get(), .at = aligned, .state = state.get()}},
         true,
         GL_LINEAR,
         1},
        // A sheet's opaque frame: the texels a quad reads count, one more each side when filtered.
        {"opaque frame of a sheet",
         {{.texture = sheet.get(), .at = aligned, .frame = Rect(0, 0, 8, 8)}},
         false,
         GL_NEAREST,
         1},
        {"a frame reaching into the clear part",
         {{.texture = sheet.get(), .at = aligned, .frame = Rect(4, 0, 8, 8)}},
         true,
         GL_NEAREST,
         1},
        {"opaque frame scaled, its filter reaching the clear part",
         {{.texture = sheet.get(), .at = aligned, .scale = 1.5f, .frame = Rect(0, 0, 8, 8)}},
         true,
         GL_LINEAR,
         1},
        {"opaque frame scaled, well inside",
         {{.texture = sheet.get(), .at = aligned, .scale = 1.5f, .frame = Rect(0, 0, 4, 8)}},
         false,
         GL_LINEAR,
         1},
        // One batch whatever its quads: the shortcut holds only when every quad allows it.
        {"aligned and scaled, one batch",
         {{opaque.get(), aligned}, {opaque.get(), other, 1.5f}},
         false,
         GL_LINEAR,
         1},
        {"opaque and faded, one batch",
         {{opaque.get(), aligned}, {.texture = opaque.get(), .at = other, .opacity = 200}},
         true,
         GL_NEAREST,
         1},
        // The filter goes back once a later batch of the texture is not texel for pixel.
        {"translucent over opaque",
         {{opaque.get(), other}, {translucent.get(), aligned}, {opaque.get(), halfOff}},
         false,
         GL_LINEAR,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        for (const Look& look : c.sprites) {
            Sprite* sprite = Sprite::createWithTexture(look.texture);
            sprite->setPosition(look.at);
            sprite->setScale(look.scale);
            sprite->setRotation(look.rotation);
            sprite->setOpacity(look.opacity);
            sprite->setBlendFunc(look.blend);
            sprite->setGLProgramState(look.state);
            sprite->setFlippedX(look.flipped);
            if (look.frame.size.width > 0)
                sprite->setTextureRect(look.frame);
            scene->addChild(sprite);
        }
        frame();  // uploads the pictures: what is opaque in them is known from the next frame on
        frame();
        EXPECT_EQ(gl->renderer().drawCallsLastFrame(), c.drawCalls);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending);
        EXPECT_EQ(filterOf(*c.sprites.front().texture), c.filter);
    }
}

TEST_F(GLShortcutTest, TexelForPixelShowsEachTexelAndHalfAPixelOffStillBlendsNeighbours) {
    auto texture = pattern();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(20, 20));  // texels on pixels 16..23 each way
    scene->addChild(sprite);
    frame();
    ASSERT_EQ(filterOf(*texture), GL_NEAREST);
    for (int y = 16; y < 24; ++y) {
        for (int x = 16; x < 24; ++x) {
            const Rgba got = pixel(x, y), want{32 * (x - 16) + 7, 32 * (23 - y) + 7, 100, 255};
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == 255)
                << "pixel " << x << "," << y << " got " << text(got) << " want " << text(want);
        }
    }
    // Pixel centres between texel centres: each pixel the mean of two texels side by side.
    sprite->setPosition(Vec2(20.5f, 20));
    frame();
    ASSERT_EQ(filterOf(*texture), GL_LINEAR);
    for (int x = 17; x < 24; ++x) {
        const Rgba got = pixel(x, 20);
        EXPECT_NEAR(got.r, 32 * (x - 16) - 9, 1) << "pixel " << x;
    }
}

}  // namespace
}  // namespace vt::test
