/*
 * Checks the quad a sprite produces: its corners, texture coordinates and colour, and how sprites
 * share draw calls. Geometry tests ask the sprite for its local quad directly. Tests of colour,
 * blending and batching put sprites in a scene, run a frame and read what the null renderer
 * recorded, so the frame has to come before the checks.
 */
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "SceneTestSupport.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "resource/SpriteFrame.h"
#include "scene/Scene.h"

namespace vt {
namespace {

using test::SceneTest;

class SpriteTest : public SceneTest {
protected:
    // Runs one frame with the sprite alone in a new scene. The result refers into the renderer's
    // own list, so read it before running another frame.
    const Quad& drawOne(Sprite* sprite) {
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        director()->replaceScene(scene);
        frame();
        EXPECT_EQ(renderer.quads().size(), 1u);
        return renderer.quads().front();
    }
};

TEST_F(SpriteTest, EmitsOneQuadWithPremultipliedColour) {
    RefPtr<Texture2D> texture = solidTexture(20, 10);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(100, 50);
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setOpacity(128);
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    const Quad& q = drawOne(sprite);
    // The sprite is centred on its position: 100 - 20 / 2 = 90 and 50 - 10 / 2 = 45.
    EXPECT_EQ(q.bl.position, Vec2(90, 45));
    EXPECT_EQ(q.tr.position, Vec2(110, 55));
    EXPECT_EQ(q.tl.texCoord, Vec2(0, 0));
    EXPECT_EQ(q.br.texCoord, Vec2(1, 1));
    // Each colour channel is scaled by the opacity: 255 x 128 / 255 = 128, and 128 x 128 / 255 =
    // 64 after rounding. Alpha itself stays 128.
    EXPECT_EQ(q.tr.color, (Color4B{128, 64, 0, 128}));
    EXPECT_EQ(renderer.batches()[0].blend, BlendFunc::ADDITIVE);
}

TEST_F(SpriteTest, FramesMapTheirRectangleIncludingRotatedOnes) {
    RefPtr<Texture2D> sheet = solidTexture(100, 50);
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 tl, tr, bl, br;
    };
    // Coordinates are pixels divided by the 100 x 50 sheet. Plain: u from 10 / 100 = 0.1 to 40 /
    // 100 = 0.4, v from 20 / 50 = 0.4 to 30 / 50 = 0.6. Rotated, the area ends at 20 / 100 = 0.2
    // and 50 / 50 = 1, and the picture's top left corner lies at the top right of that area.
    const std::vector<Case> cases = {
        {"plain", {10, 20, 30, 10}, false, {0.1f, 0.4f}, {0.4f, 0.4f}, {0.1f, 0.6f}, {0.4f, 0.6f}},
        // Stored turned clockwise: it covers 10 x 30 pixels at (10, 20).
        {"rotated", {10, 20, 30, 10}, true, {0.2f, 0.4f}, {0.2f, 1.0f}, {0.1f, 0.4f}, {0.1f, 1.0f}},
    };
    for (const Case& c : cases) {
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(sheet.get(), c.rect, c.rotated, Vec2::ZERO, c.rect.size);
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        // The size is that of the upright picture in both cases; rotation changes only the texture
        // coordinates.
        EXPECT_EQ(sprite->getContentSize(), Size(30, 10)) << c.name;
        EXPECT_EQ(sprite->getSpriteFrame(), frame);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame));
        const Quad& q = sprite->getLocalQuad();
        for (auto [got, want] : {std::pair{q.tl.texCoord, c.tl},
                                 {q.tr.texCoord, c.tr},
                                 {q.bl.texCoord, c.bl},
                                 {q.br.texCoord, c.br}}) {
            EXPECT_NEAR(got.x, want.x, 1e-5) << c.name;
            EXPECT_NEAR(got.y, want.y, 1e-5) << c.name;
        }
    }
}

TEST_F(SpriteTest, TrimmedFramesKeepTheirPlaceInTheOriginalPicture) {
    RefPtr<Texture2D> sheet = solidTexture(64, 64);
    // An 8 x 8 picture trimmed out of a 20 x 20 one, its centre 2 right and 3 up of the original's.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(sheet.get(), Rect(0, 0, 8, 8), false, Vec2(2, 3), Size(20, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    // Centring 8 in 20 leaves a margin of (20 - 8) / 2 = 6, and the offset (2, 3) moves the corner
    // to (8, 9). The drawn quad stays 8 x 8 although the content size is 20 x 20.
    EXPECT_EQ(sprite->getLocalQuad().bl.position, Vec2(8, 9));
    EXPECT_EQ(sprite->getLocalQuad().tr.position, Vec2(16, 17));
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinates) {
    RefPtr<Texture2D> texture = solidTexture(4, 4);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setFlippedX(true);
    // Unflipped, the bottom left corner has (0, 1). The horizontal flip makes it (1, 1), and the
    // vertical one adds to it, giving (1, 0).
    EXPECT_EQ(sprite->getLocalQuad().bl.texCoord, Vec2(1, 1));
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getLocalQuad().bl.texCoord, Vec2(1, 0));
}

TEST_F(SpriteTest, SpritesOfOneTextureBatchAndProgramStatesSplit) {
    RefPtr<Texture2D> texture = solidTexture();
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(
        GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG);
    Scene* scene = Scene::create();
    for (int i = 0; i < 5; ++i) scene->addChild(Sprite::createWithTexture(texture.get()));
    director()->runWithScene(scene);
    frame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1u);
    // Changing the middle one of five splits the run into 2 + 1 + 2 sprites, hence three draw
    // calls with the special one in batch 1. Draw order is kept, so the outer two groups cannot
    // merge.
    auto* special = static_cast<Sprite*>(scene->getChildren()[2]);
    special->setGLProgramState(GLProgramState::create(program.get()));
    frame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 3u);
    EXPECT_EQ(renderer.batches()[1].programState, special->getGLProgramState());
}

// A missing file or frame name still yields a usable node, so callers need no null check on the
// sprite itself, only on its texture.
TEST_F(SpriteTest, MissingPicturesGiveAnEmptyWorkingSprite) {
    Sprite* fromFile = Sprite::create("no_such_picture.png");
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("no_such_frame.png");
    for (Sprite* sprite : {fromFile, fromFrame}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    }
    // Both empty sprites go through a full frame to show that drawing them adds no quads.
    Scene* scene = Scene::create();
    scene->addChild(fromFile);
    scene->addChild(fromFrame);
    director()->runWithScene(scene);
    frame();
    EXPECT_EQ(renderer.quadsLastFrame(), 0u);

    // A picture that does exist in the test data gets its real size, so the zero sizes above come
    // from the missing names and not from a wrong resource root.
    Sprite* real = Sprite::create("button_normal.png");
    EXPECT_EQ(real->getContentSize(), Size(40, 20));
}

}  // namespace
}  // namespace vt
