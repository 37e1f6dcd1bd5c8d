// The GL ES 2 renderer draws known scenes offscreen and the frame buffer holds the expected
// colours where the nodes are: sprites under transforms and opacity, a bitmap-font label, a bar
// progress timer at 50 %, blend functions, and a shader program fed int/float/vec2 uniforms.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OffscreenFixture.h"
#include "backends/gles2/GLScreenshot.h"
#include "backends/gles2/GLShaderBackend.h"
#include "particle/ParticleSystem.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrame.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace vt::test {
namespace {

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};

using GLRendererTest = OffscreenTest;

Sprite* addSprite(Scene* scene, Texture2D* texture, Vec2 at, int z = 0) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(at);
    scene->addChild(sprite, z);
    return sprite;
}

TEST_F(GLRendererTest, SpritesLandWhereTheirTransformsPutThem) {
    auto red = solid(kRed), blue = solid(kBlue), green = solid(kGreen);
    addSprite(scene, red.get(), Vec2(10, 10));                 // 8 x 8 units around (10, 10)
    addSprite(scene, blue.get(), Vec2(40, 100))->setScale(2);  // 16 x 16 around (40, 100)
    Sprite* turned = addSprite(scene, green.get(), Vec2(40, 40));
    turned->setScaleX(4);     // 32 wide, 8 high ...
    turned->setRotation(90);  // ... then standing: 8 wide, 32 high
    frame();

    struct Probe {
        float x, y;
        Rgba want;
    } probes[] = {
        {10, 10, kRed},   {7, 7, kRed},     {13, 13, kRed},   {4, 10, kBlack},   {10, 16, kBlack},
        {40, 100, kBlue}, {33, 93, kBlue},  {47, 107, kBlue}, {30, 100, kBlack}, {40, 40, kGreen},
        {40, 26, kGreen}, {40, 54, kGreen}, {48, 40, kBlack}, {40, 58, kBlack},
    };
    for (const Probe& p : probes) EXPECT_COLOR_AT(p.x, p.y, p.want);
    EXPECT_EQ(gl->renderer().quadsLastFrame(), 3u);
}

// What the player sees is where a touch lands: a sprite drawn at a design point shows at the
// frame pixel the view maps that point to, for each design policy (borders, cropping, stretch).
TEST_F(GLRendererTest, ProjectionMatchesTheViewsMappingUnderEveryPolicy) {
    struct Case {
        const char* name;
        Size design;
        ResolutionPolicy policy;
    } cases[] = {
        {"fixed width", Size(64, 64), ResolutionPolicy::FIXED_WIDTH},
        {"fixed height", Size(64, 64), ResolutionPolicy::FIXED_HEIGHT},
        {"show all (borders)", Size(64, 64), ResolutionPolicy::SHOW_ALL},
        {"no border (cropped)", Size(128, 64), ResolutionPolicy::NO_BORDER},
        {"exact fit (stretched)", Size(100, 100), ResolutionPolicy::EXACT_FIT},
    };
    auto red = solid(kRed, 4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLView* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        scene->removeAllChildren();
        Vec2 origin = view->getVisibleOrigin();
        Size visible = view->getVisibleSize();
        Size laidOut = view->getDesignResolutionSize();  // FIXED_* follow the frame's aspect
        Vec2 points[] = {Vec2(laidOut.width / 2, laidOut.height / 2), origin + Vec2(3, 3),
                         origin + Vec2(visible.width - 3, visible.height - 3)};
        for (Vec2 p : points) addSprite(scene, red.get(), p);
        frame();
        for (Vec2 p : points) {
            Vec2 px = view->convertDesignPointToFrame(p);
            const std::uint8_t* at = &pixels[(std::size_t(px.y) * kWidth + std::size_t(px.x)) * 4];
            EXPECT_GT(at[0], 250) << "design (" << p.x << "," << p.y << ") at pixel " << px.x << "," << px.y;
        }
        // And nothing else: a pixel well away from every sprite stays the clear colour.
        Vec2 empty =
            view->convertDesignPointToFrame(origin + Vec2(visible.width / 4, visible.height * 3 / 4));
        EXPECT_EQ(pixels[(std::size_t(empty.y) * kWidth + std::size_t(empty.x)) * 4], 0);
    }
}

TEST_F(GLRendererTest, OpacityAndColourTintThePicture) {
    auto white = solid(kWhite, 16, 16);
    auto red = solid(kRed, 16, 16);
    addSprite(scene, red.get(), Vec2(20, 20));
    Sprite* half = addSprite(scene, white.get(), Vec2(20, 20), 1);
    half->setOpacity(128);
    Sprite* tinted = addSprite(scene, white.get(), Vec2(44, 60));
    tinted->setColor(Color3B{0, 128, 255});
    frame();
    EXPECT_COLOR_AT(20, 20, (Rgba{255, 128, 128, 255}));  // half white over red
    EXPECT_COLOR_AT(44, 60, (Rgba{0, 128, 255, 255}));
}

// A grey backdrop, then a sprite drawn over it with each blend the game uses.
TEST_F(GLRendererTest, BlendFunctionsCombineAsGiven) {
    const Rgba kGrey{128, 128, 128, 255};
    struct Case {
        const char* name;
        BlendFunc blend;
        Rgba top;
        std::uint8_t opacity;
        Rgba want;
    } cases[] = {
        {"premultiplied alpha", BlendFunc::ALPHA_PREMULTIPLIED, kGreen, 128, {64, 192, 64, 255}},
        {"additive", BlendFunc::ADDITIVE, kGreen, 128, {128, 192, 128, 255}},
        {"burst ONE/DST_ALPHA", {blend::ONE, blend::DST_ALPHA}, kGreen, 128, {128, 255, 128, 255}},
        {"wipe ONE/ONE", {blend::ONE, blend::ONE}, kGreen, 64, {128, 192, 128, 255}},
        {"crack DST_COLOR/ONE", {blend::DST_COLOR, blend::ONE}, kGrey, 255, {192, 192, 192, 255}},
        {"disabled", BlendFunc::DISABLE, kGreen, 128, {0, 128, 0, 255}},
    };
    auto grey = solid(kGrey);
    float x = 6;
    std::vector<RefPtr<Texture2D>> keep;
    for (const Case& c : cases) {
        addSprite(scene, grey.get(), Vec2(x, 20));
        keep.push_back(solid(c.top));
        Sprite* top = addSprite(scene, keep.back().get(), Vec2(x, 20), 1);
        top->setOpacity(c.opacity);
        top->setBlendFunc(c.blend);
        x += 10;
    }
    frame();
    x = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_COLOR_AT(x, 20, c.want);
        x += 10;
    }
}

// A still emitter of one long-lived particle: a square of its start colour and size, drawn
// with the burst blend over the black frame.
TEST_F(GLRendererTest, ParticlesDrawAsSquaresOfTheirColourAndSize) {
    ParticleSystem::Config config;
    config.maxParticles = 1;
    config.emissionRate = 1000;
    config.life = 100;
    config.startSize = 10;
    config.startColor = Color4F{0, 0, 1, 1};
    config.endColor = config.startColor;
    config.blend = BlendFunc{blend::ONE, blend::DST_ALPHA};
    auto white = solid(kWhite, 4, 4);
    ParticleSystem* system = ParticleSystem::createWithConfig(config, white.get());
    system->setPosition(Vec2(32, 64));
    scene->addChild(system);
    frame();
    frame();
    ASSERT_EQ(system->getParticleCount(), 1);
    for (Vec2 p : {Vec2(32, 64), Vec2(28, 60), Vec2(36, 68)}) EXPECT_COLOR_AT(p.x, p.y, kBlue);
    for (Vec2 p : {Vec2(32, 71), Vec2(25, 64)}) EXPECT_COLOR_AT(p.x, p.y, kBlack);
}

TEST_F(GLRendererTest, ProgressBarAtHalfShowsTheLeftHalf) {
    auto white = solid(kWhite, 40, 10);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(white.get()));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(Vec2(32, 64));  // spans x 12 .. 52, y 59 .. 69
    scene->addChild(bar);
    frame();
    for (float x : {13.f, 20.f, 31.f}) EXPECT_COLOR_AT(x, 64, kWhite);
    for (float x : {33.f, 45.f, 51.f}) EXPECT_COLOR_AT(x, 64, kBlack);
    EXPECT_COLOR_AT(20, 71, kBlack);
}

// A bitmap font whose glyph 'A' is a solid 8 x 10 block advancing 12: "AA" is two blocks.
TEST_F(GLRendererTest, LabelDrawsItsGlyphsInItsColour) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vantrel_gl_font_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream fnt(dir / "block.fnt");
        fnt << "info face=\"Block\" size=10\ncommon lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n"
               "page id=0 file=\"block.png\"\nchars count=1\n"
               "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=12 page=0 chnl=15\n";
    }
    ASSERT_TRUE(GLScreenshot::writePng((dir / "block.png").string(),
                                       std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16));
    FileUtils::getInstance()->setResourceRoot(dir.string());
    Label* label = Label::createWithBMFont("block.fnt", "AA");
    ASSERT_NE(label, nullptr) << logText();
    label->setColor(Color3B{0, 255, 0});
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 50));
    scene->addChild(label);
    frame();
    FileUtils::getInstance()->reset();
    fs::remove_all(dir);

    // Along a row through the glyphs: green runs where the blocks are, black in the gap.
    float y = 50 + label->getContentSize().height - 6;
    EXPECT_COLOR_AT(14, y, kGreen);
    EXPECT_COLOR_AT(20, y, kBlack);
    EXPECT_COLOR_AT(26, y, kGreen);
    EXPECT_COLOR_AT(36, y, kBlack);
    EXPECT_EQ(gl->renderer().drawCallsLastFrame(), 1u);
}

const char* const kTintFragment = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_redGreen;
uniform float u_blue;
uniform int u_invert;
void main() {
    vec4 base = texture2D(u_texture, v_texCoord);
    vec3 tint = vec3(u_redGreen, u_blue);
    if (u_invert == 1) tint = vec3(1.0) - tint;
    gl_FragColor = vec4(tint * base.a, base.a);
}
)";

TEST_F(GLRendererTest, ShaderProgramReceivesIntFloatAndVec2Uniforms) {
    GLProgram* program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kTintFragment);
    ASSERT_NE(program, nullptr) << logText();
    auto white = solid(kWhite);
    struct Case {
        int invert;
        float blue;
        Vec2 redGreen;
        Rgba want;
    } cases[] = {{0, 1.0f, Vec2(1, 0), {255, 0, 255, 255}},
                 {1, 1.0f, Vec2(1, 0), {0, 255, 0, 255}},
                 {0, 0.5f, Vec2(0.25f, 0.75f), {64, 191, 128, 255}}};
    float x = 10;
    for (const Case& c : cases) {
        // One state per sprite: states sharing a program must each send their own values.
        GLProgramState* state = GLProgramState::create(program);
        state->setUniformInt("u_invert", c.invert);
        state->setUniformFloat("u_blue", c.blue);
        state->setUniformVec2("u_redGreen", c.redGreen);
        addSprite(scene, white.get(), Vec2(x, 30))->setGLProgramState(state);
        x += 20;
    }
    addSprite(scene, white.get(), Vec2(10, 60));  // default program after the custom ones
    frame();
    x = 10;
    for (const Case& c : cases) {
        EXPECT_COLOR_AT(x, 30, c.want);
        x += 20;
    }
    EXPECT_COLOR_AT(10, 60, kWhite);
    EXPECT_EQ(gl->renderer().drawCallsLastFrame(), 4u);
}

// The backend skips sending a state that the program already holds; states that take turns on
// one program must still each draw with their own values, frame after frame.
TEST_F(GLRendererTest, StatesSharingAProgramKeepTheirOwnValuesFromFrameToFrame) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kTintFragment);
    ASSERT_TRUE(program) << logText();
    auto white = solid(kWhite);
    GLProgramState* a = GLProgramState::create(program.get());
    GLProgramState* b = GLProgramState::create(program.get());
    // Equal versions: telling the states apart by version alone would mix them up.
    a->setUniformInt("u_invert", 0), a->setUniformFloat("u_blue", 1.0f),
        a->setUniformVec2("u_redGreen", Vec2(1, 0));
    b->setUniformInt("u_invert", 0), b->setUniformFloat("u_blue", 0.0f),
        b->setUniformVec2("u_redGreen", Vec2(0, 1));
    Sprite* spriteA = addSprite(scene, white.get(), Vec2(10, 30));
    Sprite* spriteB = addSprite(scene, white.get(), Vec2(30, 30));
    spriteA->setGLProgramState(a);
    spriteB->setGLProgramState(b);
    const Rgba magenta{255, 0, 255, 255}, purple{255, 0, 128, 255};
    struct Frame {
        const char* what;
        bool showB;
        float blueOfA;
        Rgba wantA;
        bool sendsNothing;
    } frames[] = {
        {"both, first time", true, 1.0f, magenta, false},
        {"both again, unchanged", true, 1.0f, magenta, false},
        {"A alone, last sent B", false, 1.0f, magenta, false},
        {"A alone, unchanged", false, 1.0f, magenta, true},
        {"A alone, a value changed", false, 0.5f, purple, false},
        {"B back, unchanged since it was last sent", true, 0.5f, purple, false},
        {"A alone, last sent B", false, 0.5f, purple, false},
        {"A alone, its value written again", false, 0.5f, purple, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        spriteB->setVisible(f.showB);
        a->setUniformFloat("u_blue", f.blueOfA);
        const std::size_t writes = GLShaderBackend::instance().uniformWrites();
        frame();
        EXPECT_COLOR_AT(10, 30, f.wantA);
        EXPECT_COLOR_AT(30, 30, f.showB ? kGreen : kBlack);
        if (f.sendsNothing) {
            EXPECT_EQ(GLShaderBackend::instance().uniformWrites(), writes);
        } else {
            EXPECT_GT(GLShaderBackend::instance().uniformWrites(), writes);
        }
    }
}

// The game's motion blur on a picture packed into a sheet (edges repeated two texels outwards, as
// the content tool packs them, then opaque red neighbours) draws as on the picture's lone file:
// the renderer tells the shader each quad's picture, so a step counts in the picture's own size
// and no sample, however far it steps, reads past the picture's edge into a neighbour.
TEST_F(GLRendererTest, AFramedPictureBlursAsItsLoneFileAndNeverSamplesItsNeighbours) {
    std::ifstream file(std::string(VANTREL_CONTENT_DIR) + "/res/shader/motionblur.frag");
    const std::string fragment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RefPtr<GLProgram> blur =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragment);
    ASSERT_TRUE(blur) << logText();
    // An 8 x 8 picture with no red in it: a green ramp, a blue stripe, a clear corner.
    constexpr int kPicture = 8, kSheet = 32, kAt = 12, kBorder = 2;
    const auto texel = [](int x, int y) -> std::array<std::uint8_t, 4> {
        if (x >= 6 && y >= 6)
            return {0, 0, 0, 0};
        if (y == 2)
            return {0, 0, 255, 255};
        return {0, std::uint8_t(40 + x * 30), 60, 255};
    };
    std::vector<std::uint8_t> lone(kPicture * kPicture * 4), sheet(kSheet * kSheet * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) std::copy_n(texel(x, y).begin(), 4, &lone[(y * kPicture + x) * 4]);
    for (int y = 0; y < kSheet; ++y)
        for (int x = 0; x < kSheet; ++x) {
            const int px = x - kAt, py = y - kAt;
            const bool framed =
                px >= -kBorder && px < kPicture + kBorder && py >= -kBorder && py < kPicture + kBorder;
            const std::array<std::uint8_t, 4> red{255, 0, 0, 255};
            const auto value =
                framed ? texel(std::clamp(px, 0, kPicture - 1), std::clamp(py, 0, kPicture - 1)) : red;
            std::copy_n(value.begin(), 4, &sheet[(y * kSheet + x) * 4]);
        }
    RefPtr<Texture2D> loneTexture = Texture2D::makeWithData(std::move(lone), kPicture, kPicture, true);
    RefPtr<Texture2D> sheetTexture = Texture2D::makeWithData(std::move(sheet), kSheet, kSheet, true);

    // Side by side, three times their size (six pixels a texel), each with its own blur state.
    Sprite* alone = addSprite(scene, loneTexture.get(), Vec2(16, 64));
    Sprite* framed = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(sheetTexture.get(), Rect(kAt, kAt, kPicture, kPicture)));
    framed->setPosition(Vec2(48, 64));
    scene->addChild(framed);
    for (Sprite* sprite : {alone, framed}) sprite->setScale(3);
    struct Step {
        float x, y;
    } steps[] = {{0, 0}, {-0.25f, 0}, {0.25f, 0}, {0, 0.25f}, {0, -0.25f}, {0.2f, -0.15f}, {-0.002f, 0.002f}};
    const int side = kPicture * 3 * 2;  // pixels
    const int loneLeft = 16 * 2 - side / 2, framedLeft = 48 * 2 - side / 2, top = kHeight - 64 * 2 - side / 2;
    std::vector<std::uint8_t> still;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step.x) + ", " + std::to_string(step.y));
        for (Sprite* sprite : {alone, framed}) {
            GLProgramState* state = GLProgramState::create(blur.get());
            state->setUniformInt("i_num", 5);
            state->setUniformFloat("f_weight", 1.0f / 6);
            state->setUniformVec2("v_ins", Vec2(step.x, step.y));
            sprite->setGLProgramState(state);
        }
        frame();
        int differing = 0, bled = 0;
        std::vector<std::uint8_t> shown;
        for (int y = top; y < top + side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint8_t* a = &pixels[(std::size_t(y) * kWidth + std::size_t(loneLeft + x)) * 4];
                const std::uint8_t* f = &pixels[(std::size_t(y) * kWidth + std::size_t(framedLeft + x)) * 4];
                bool same = true;
                for (int c = 0; c < 3; ++c) same = same && std::abs(int(a[c]) - int(f[c])) <= 1;
                differing += !same;
                bled += f[0] > 1;
                shown.insert(shown.end(), a, a + 3);
            }
        EXPECT_EQ(bled, 0) << "pixels of the framed picture that took a sample of a neighbour";
        EXPECT_EQ(differing, 0) << "pixels of the framed picture unlike the lone file's";
        if (still.empty())
            still = shown;
        else
            EXPECT_NE(shown, still) << "the blur smeared the picture";
    }
}

TEST_F(GLRendererTest, ProgramThatDoesNotCompileIsRefusedWithTheDriversReason) {
    GLProgram* broken = GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT,
                                                        "void main() { gl_FragColor = nonsense; }");
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(logText().find("does not compile"), std::string::npos) << logText();
}

}  // namespace
}  // namespace vt::test
