// Clearing effects: the text of "event_play_elimination" gives the place and colour of a burst;
// each burst restarts the first idle system of each of the four pools of 40, and a burst that
// finds a pool all busy simply goes without that pool's part.
#include "ScreensTestSupport.h"

#include <set>

#include "event/EventDispatcher.h"
#include "particle/ParticleSystem.h"
#include "resource/SpriteFrame.h"
#include "resource/SpriteFrameCache.h"

namespace screenstest {
namespace {

struct ParseCase {
    const char* text;
    int colour;
    vt::Vec2 position;
};

class BurstParse : public testing::TestWithParam<ParseCase> {};

TEST_P(BurstParse, ReadsColourAndPlace) {
    const PlayScene::Burst burst = PlayScene::parseEliminationData(GetParam().text);
    EXPECT_EQ(burst.colour, GetParam().colour);
    EXPECT_EQ(burst.position, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BurstParse,
    testing::Values(ParseCase{"4_1234567", 4, {567, 1234}}, ParseCase{"9_5005", 1, {5, 5}},
                    // The cell's code carries the colour × 10000000 too.
                    ParseCase{"3_30412345", 3, {345, 412}}, ParseCase{"0_1001", 1, {1, 1}},
                    ParseCase{"7_", 7, {0, 0}}, ParseCase{"garbage", 1, {0, 0}}, ParseCase{"", 1, {0, 0}},
                    ParseCase{nullptr, 1, {0, 0}}, ParseCase{"5_-20003", 5, {0, 0}},
                    // The position after the code holds beyond x = 1000.
                    ParseCase{"3_30460095_95_460", 3, {95, 460}},
                    ParseCase{"5_50627975_1975_626", 5, {1975, 626}},
                    // A position cut short leaves the code's.
                    ParseCase{"4_1234567_12", 4, {567, 1234}}, ParseCase{"4_1234567_12_", 4, {567, 1234}},
                    ParseCase{"4_1234567_12_x", 4, {567, 1234}}));

TEST(BurstTint, ColourTableWithColourOneForTheRest) {
    const vt::Color3B red = PlayScene::burstTint(4);
    EXPECT_EQ(red.r, 250);
    EXPECT_EQ(red.g, 50);
    EXPECT_EQ(red.b, 50);
    for (int outside : {0, 8, 9, -1}) {
        const vt::Color3B c = PlayScene::burstTint(outside);
        EXPECT_EQ(c.r, 225);
        EXPECT_EQ(c.g, 167);
        EXPECT_EQ(c.b, 246);
    }
}

class BurstPools : public ScreensTest {
protected:
    void SetUp() override {
        start({640, 1136}, freshGame());
        scene = reachPlay();
    }
    void burst(const char* text) {
        vt::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_play_elimination",
                                                                               const_cast<char*>(text));
    }
    int busy(int pool) const {
        int n = 0;
        for (vt::ParticleSystem* s : scene->particlePools[pool]) n += !s->isIdle();
        return n;
    }
    static void expectColour(const vt::Color4F& c, int r, int g, int b) {
        EXPECT_NEAR(c.r * 255, r, 0.01f);
        EXPECT_NEAR(c.g * 255, g, 0.01f);
        EXPECT_NEAR(c.b * 255, b, 0.01f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    // The system shows the picture of `file`: its frame in the sheet that packs the blocks of
    // every colour, or the lone file when no sheet frames it.
    static void expectPicture(const vt::ParticleSystem* system, const char* file) {
        SCOPED_TRACE(file);
        vt::SpriteFrameCache* frames = vt::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->hasSpriteFrame(file)) << "the blocks' sheet is loaded with the play scene";
        const vt::SpriteFrame* frame = frames->getSpriteFrameByName(file);
        vt::Texture2D* sheet = frame->getTexture();
        ASSERT_EQ(system->getTexture(), sheet);
        const vt::Rect shown = system->getTextureCoordRect();
        const float w = float(sheet->getPixelsWide()), h = float(sheet->getPixelsHigh());
        EXPECT_FLOAT_EQ(shown.origin.x * w, frame->getRect().origin.x);
        EXPECT_FLOAT_EQ(shown.origin.y * h, frame->getRect().origin.y);
        EXPECT_FLOAT_EQ(shown.size.width * w, frame->getRect().size.width);
        EXPECT_FLOAT_EQ(shown.size.height * h, frame->getRect().size.height);
    }
    PlayScene* scene = nullptr;
};

TEST_F(BurstPools, FourPoolsOfFortyStoppedSystemsOnTheScene) {
    ASSERT_NE(scene, nullptr);
    // Above the board and the menu; the glow pools (1 and 3) side by side, then the stars, then the pieces.
    constexpr int kDepth[PlayScene::POOL_COUNT] = {50, 51, 50, 52};
    for (int k = 0; k < PlayScene::POOL_COUNT; ++k) {
        ASSERT_EQ(scene->particlePools[k].size(), 40u);
        for (vt::ParticleSystem* s : scene->particlePools[k]) {
            EXPECT_TRUE(s->isIdle());
            EXPECT_EQ(s->getParent(), scene);
            EXPECT_EQ(s->getLocalZOrder(), kDepth[k]) << "pool " << k + 1;
            EXPECT_NE(s->getTexture(), nullptr) << "pool " << k + 1;
        }
    }
}

TEST_F(BurstPools, RedBurstAtItsCellWithTintAndTexture) {
    ASSERT_NE(scene, nullptr);
    const vt::Color4F file2End = scene->particlePools[1][0]->getEndColor();
    burst("4_1234567");
    const vt::BlendFunc expectedBlend{1, 0x0304};
    for (int k = 0; k < 4; ++k) {
        vt::ParticleSystem* s = scene->particlePools[k][0];
        EXPECT_TRUE(s->isActive()) << "pool " << k + 1;
        EXPECT_EQ(s->getPosition(), vt::Vec2(567, 1234));
        EXPECT_FALSE(scene->particlePools[k][1]->isActive());
    }
    for (int k : {0, 1, 2}) {
        expectColour(scene->particlePools[k][0]->getStartColor(), 250, 50, 50);
        EXPECT_EQ(scene->particlePools[k][0]->getBlendFunc().src, expectedBlend.src);
        EXPECT_EQ(scene->particlePools[k][0]->getBlendFunc().dst, expectedBlend.dst);
    }
    expectColour(scene->particlePools[0][0]->getEndColor(), 250, 50, 50);
    expectColour(scene->particlePools[2][0]->getEndColor(), 250, 50, 50);
    EXPECT_EQ(scene->particlePools[1][0]->getEndColor().r, file2End.r) << "pool 2 keeps its end colour";
    expectPicture(scene->particlePools[3][0], "res/images/44.png");

    burst("9_5005");
    vt::ParticleSystem* second = scene->particlePools[3][1];
    EXPECT_EQ(second->getPosition(), vt::Vec2(5, 5));
    expectPicture(second, "res/images/11.png");
    expectColour(scene->particlePools[0][1]->getStartColor(), 225, 167, 246);
}

TEST_F(BurstPools, TheFortyFirstBurstFindsEveryPoolBusy) {
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 40; ++i) burst("2_300400");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(busy(k), 40) << "pool " << k + 1;
    runtime->stepFrame();
    std::vector<int> alive;
    for (int k = 0; k < 4; ++k) {
        for (vt::ParticleSystem* s : scene->particlePools[k]) alive.push_back(s->getParticleCount());
    }

    burst("5_100100");  // the 41st, within the life of the first
    std::vector<int> after;
    for (int k = 0; k < 4; ++k) {
        for (vt::ParticleSystem* s : scene->particlePools[k]) {
            after.push_back(s->getParticleCount());
            EXPECT_NE(s->getPosition(), vt::Vec2(100, 100)) << "no system was taken for it";
        }
        EXPECT_EQ(scene->particlePools[k].size(), 40u) << "nothing is created";
    }
    EXPECT_EQ(after, alive) << "no busy system was restarted";

    // Once the bursts have died out the pools serve again.
    ASSERT_TRUE(
        stepUntil([this] { return busy(0) == 0 && busy(1) == 0 && busy(2) == 0 && busy(3) == 0; }, 120));
    burst("5_100100");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(scene->particlePools[k][0]->getPosition(), vt::Vec2(100, 100));
}

TEST_F(BurstPools, PoolsAreEmptiedWhenTheSceneLeaves) {
    ASSERT_NE(scene, nullptr);
    vt::RefPtr<PlayScene> keep(scene);
    // As after a finished game: the engine lets go of the board before the scene goes.
    GameEngine::getInstance()->setLayer(nullptr);
    GameEngine::getInstance()->cleanGame();
    vt::Director::getInstance()->replaceScene(vt::Scene::create());
    runtime->stepFrame();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(keep->particlePools[k].empty());
}

// On a wide frame the board's right half lies beyond x = 1000: a cleared row bursts on every one
// of its cells all the same.
class BurstOnWideFrames : public ScreensTest {};

TEST_F(BurstOnWideFrames, EveryCellOfAClearedRowBurstsWhereItLay) {
    std::string game = freshGame();
    std::string cells;
    for (int c = 0; c < 7; ++c)
        cells += std::string(c ? "," : "") + "{\"color\":4,\"row\":0,\"column\":" + std::to_string(c) + "}";
    game.replace(game.find("\"boards\":[]"), 11, "\"boards\":[" + cells + "]");
    start({2436, 1125}, game);
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    ASSERT_GT(engine->offsetX, 500);
    std::multiset<std::pair<int, int>> expected;
    for (int c = 0; c < 8; ++c) {
        const vt::Vec2 at = engine->cellCentre(0, c);
        expected.insert({static_cast<int>(at.x), static_cast<int>(at.y)});
    }
    ASSERT_GE(expected.rbegin()->first, 1000);
    // The vertical domino of slot 1 fills column 7 of rows 0 and 1.
    ASSERT_TRUE(engine->dropBlock(7, engine->trayBlocks[1]));
    ASSERT_EQ(engine->getGameState(), GameEngine::Elimination);
    ASSERT_TRUE(stepUntil([engine] { return engine->getGameState() == GameEngine::Play; }, 120));
    std::multiset<std::pair<int, int>> bursts;
    for (vt::ParticleSystem* s : scene->particlePools[0]) {
        if (!s->isIdle())
            bursts.insert({static_cast<int>(s->getPosition().x), static_cast<int>(s->getPosition().y)});
    }
    EXPECT_EQ(bursts, expected);
}

}  // namespace
}  // namespace screenstest
