/*
 * Steps particle systems by hand, without a scene, and checks emission, motion, colour, drawing,
 * error handling and heap use. Systems come from the burst.plist description, from a Config based
 * on single(), or from a dictionary. The tests call update() with chosen time steps, then read
 * particles back directly or draw them into a NullRenderer and inspect its quads. The first update
 * emits a particle at age zero without moving it, so tests that need an exact age make one update
 * before they start counting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "particle/ParticleSystem.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "resource/TextureCache.h"

namespace vt {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Seeds the random numbers and collects log lines in logs, so tests can check both that warnings
// appear and that good input causes none.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::seed(7);
        Log::setQuiet(true);
        // The sink captures this, so TearDown() must remove it before the fixture is gone.
        Log::setSink([this](const std::string& line) { logs.push_back(line); });
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(std::string(VANTREL_TEST_DATA_DIR) + "/resource/");
    }
    void TearDown() override {
        // Releases pooled objects before the texture cache is emptied and the resource root is
        // reset.
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->reset();
        Log::setSink(nullptr);
        Log::setQuiet(false);
    }
    bool logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos)
                return true;
        return false;
    }
    // Takes whole steps, so the time covered may exceed seconds: 0.1 s at dt = 0.25 is one step of
    // 0.25. The 1e-5 slack keeps rounding in the running sum from adding a seventh step to 0.1 s
    // at 60 frames per second.
    static void run(ParticleSystem& s, float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) s.update(dt);
    }
    // One particle at a time, no randomness: motion and colour can be checked exactly.
    static ParticleSystem::Config single() {
        ParticleSystem::Config c;
        c.maxParticles = 1;
        c.life = 2;
        // 1000 per second is more than 16 per frame, so the first update surely fills the only
        // slot.
        c.emissionRate = 1000;
        c.duration = ParticleSystem::DURATION_INFINITY;
        c.startSize = c.endSize = 10;
        return c;
    }
    std::vector<std::string> logs;
};

TEST_F(ParticleSystemTest, BurstEmitsRateTimesDurationThenGoesIdle) {
    // 50 particles over a 0.5 s life give 100 per second; 0.1 s of that is 10 whatever the frame.
    for (float dt : {kFrame, 1.0f / 30.0f, 0.25f}) {
        SCOPED_TRACE(dt);
        RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
        ASSERT_EQ(burst->getTotalParticles(), 50);
        EXPECT_TRUE(burst->isActive());
        // At dt = 0.25 the single step is longer than the emission window, yet only the part
        // within the 0.1 s may emit.
        run(*burst, 0.1f, dt);
        EXPECT_EQ(burst->getParticleCount(), 10);
        EXPECT_FALSE(burst->isActive());
        // Not active means that emission is over; idle also requires the last particle to be gone.
        EXPECT_FALSE(burst->isIdle());
        run(*burst, 0.2f, dt);
        EXPECT_EQ(burst->getParticleCount(), 10) << "emitted after the duration";
        // Even in the coarsest case this is past the life: steps of 0.25 s bring the particles to
        // an age of 0.75 s against 0.5 s.
        run(*burst, 0.5f, dt);
        EXPECT_EQ(burst->getParticleCount(), 0);
        EXPECT_TRUE(burst->isIdle());
    }
}

TEST_F(ParticleSystemTest, ZeroDurationIsAOneFrameBurst) {
    ParticleSystem::Config config = single();
    config.maxParticles = 100;
    config.duration = 0;
    // 600 per second over one frame of 1/60 s gives the 10 particles expected below.
    config.emissionRate = 600;
    config.life = 0.2f;
    RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(config);
    s->update(kFrame);
    EXPECT_EQ(s->getParticleCount(), 10);
    EXPECT_FALSE(s->isActive());
    run(*s, 0.1f);
    EXPECT_EQ(s->getParticleCount(), 10);
    // Together with the 0.1 s before, the particles are now 0.25 s old, past their life of 0.2 s.
    run(*s, 0.15f);
    EXPECT_TRUE(s->isIdle());
}

TEST_F(ParticleSystemTest, ARateBeyondAnyIntFillsTheSystemAndSavesNoBacklog) {
    ParticleSystem::Config config = single();
    config.maxParticles = 20;
    // One 0.25 s step asks for about 3.75e28 particles, far outside the range of int, so the count
    // has to be limited to the 20 free slots before it is converted.
    config.emissionRate = 1.5e29f;
    RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(config);
    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 20);
    // Longer than the 2 s life, so the first 20 have died and their slots have been filled again.
    run(*s, 3.0f);
    EXPECT_EQ(s->getParticleCount(), 20) << "refilled as they die";
    s->stopSystem();
    // Nothing may be emitted after the stop, however much the rate had asked for; the rest just
    // die out.
    run(*s, 3.0f);
    EXPECT_EQ(s->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, DescriptionSetsTextureBlendAndPlace) {
    RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
    ASSERT_NE(burst->getTexture(), nullptr);
    EXPECT_EQ(burst->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(burst->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(burst->getPosition(), Vec2(160, 240));
    const ParticleSystem::Config& c = burst->getConfig();
    EXPECT_FLOAT_EQ(c.gravity.y, -300);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endSize, 2);
    EXPECT_FLOAT_EQ(c.endSpin, 180);
    // Derived rather than read from a rate key: 50 particles / 0.5 s of life = 100 per second.
    EXPECT_FLOAT_EQ(c.emissionRate, 100);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ParticleSystemTest, StoppedSystemsAreIdleAndResetRevivesThem) {
    RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
    burst->stopSystem();
    EXPECT_TRUE(burst->isIdle());
    run(*burst, 0.2f);
    EXPECT_EQ(burst->getParticleCount(), 0) << "a stopped system emitted";

    // Repeated so that anything a finished round leaves behind, such as elapsed time or a particle
    // count, would spoil the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        burst->resetSystem();
        EXPECT_TRUE(burst->isActive());
        EXPECT_FALSE(burst->isIdle());
        // Half of the emission window, so the reset that follows interrupts a system that is still
        // emitting.
        run(*burst, 0.05f);
        EXPECT_GT(burst->getParticleCount(), 0);
        // A reset in the middle starts over: the old particles go and the full duration runs.
        burst->resetSystem();
        EXPECT_EQ(burst->getParticleCount(), 0);
        run(*burst, 0.1f);
        EXPECT_EQ(burst->getParticleCount(), 10);
        // Longer than the 0.5 s life of the last particles.
        run(*burst, 0.6f);
        EXPECT_TRUE(burst->isIdle());
    }
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticles) {
    struct Case {
        float angle, speed;
        Vec2 gravity;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        Vec2 (*expected)(int updates);
    };
    const Case cases[] = {
        // Velocity gains gravity * dt per update before moving: sum of k * g * dt^2.
        {0, 0, Vec2(0, -100), [](int k) { return Vec2(0, -100 * kFrame * kFrame * k * (k + 1) / 2); }},
        {90, 10, Vec2(0, 0), [](int k) { return Vec2(0, 10 * kFrame * k); }},
        {180, 30, Vec2(0, 0), [](int k) { return Vec2(-30 * kFrame * k, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        ParticleSystem::Config config = single();
        config.angle = c.angle;
        config.speed = c.speed;
        config.gravity = c.gravity;
        RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(config);
        s->update(kFrame);  // emits at the emitter's place
        ASSERT_EQ(s->getParticleCount(), 1);
        EXPECT_EQ(s->getParticle(0).position, Vec2::ZERO);
        // These 60 updates are the k of the formulas. With gravity -100 that is -100 / 3600 * 60 *
        // 61 / 2, about -50.83; a speed of 10 at 90 degrees gives 10 units upwards after one
        // second.
        for (int i = 0; i < 60; ++i) s->update(kFrame);
        Vec2 got = s->getParticle(0).position, want = c.expected(60);
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
    }
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinMoveFromStartToEnd) {
    ParticleSystem::Config config = single();
    config.life = 1;
    config.startColor = {1, 0, 0, 1};
    config.endColor = {0, 0, 1, 0};
    config.startSize = 20;
    config.endSize = 0;
    config.endSpin = 90;
    RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(config);
    // Emits the particle at age 0, so the 50 steps of 0.01 s that follow are exactly half of its
    // one-second life.
    s->update(0.01f);
    for (int i = 0; i < 50; ++i) s->update(0.01f);  // half of the life
    ParticleSystem::ParticleView p = s->getParticle(0);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.g, 0.0f, 1e-3);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
    EXPECT_NEAR(p.size, 10, 1e-2);
    EXPECT_NEAR(p.rotation, 45, 1e-2);

    // The drawn quad: premultiplied colour, one batch, centred square of the current size.
    NullRenderer renderer;
    renderer.beginFrame(Size(100, 100), Vec2::ZERO, Size(100, 100));
    s->draw(renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    ASSERT_EQ(renderer.drawCallsLastFrame(), 1u);
    ASSERT_EQ(renderer.quadsLastFrame(), 1u);
    const Quad& q = renderer.quads()[0];
    // The colour (0.5, 0, 0.5) times alpha 0.5 is 0.25, and 0.25 * 255 = 63.75 rounds to 64; alpha
    // itself is 127.5, rounded to 128.
    EXPECT_EQ(q.bl.color, (Color4B{64, 0, 64, 128}));
    // Compares the diagonal, 10 * sqrt(2), which the 45 degree spin does not change, whereas the
    // corners' coordinates do change.
    EXPECT_NEAR(q.bl.position.distance(q.tr.position), 10 * std::sqrt(2.0f), 1e-2);

    // New colours apply to particles emitted from now on.
    s->setStartColor({0, 1, 0, 1});
    s->setEndColor({0, 1, 0, 1});
    s->resetSystem();
    s->update(0.01f);
    // Half of the life again. Start and end are both green, so any red or blue left would come
    // from the old colours.
    s->update(0.5f);
    EXPECT_NEAR(s->getParticle(0).color.g, 1.0f, 1e-4);
    EXPECT_NEAR(s->getParticle(0).color.r, 0.0f, 1e-4);
}

TEST_F(ParticleSystemTest, DrawsEveryLiveParticleInOneBatch) {
    RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
    // Differs from the additive blend in the description, so the batch must show the value set
    // here.
    burst->setBlendFunc(BlendFunc{blend::ONE, blend::DST_ALPHA});
    run(*burst, 0.1f);
    NullRenderer renderer;
    renderer.beginFrame(Size(320, 480), Vec2::ZERO, Size(320, 480));
    burst->draw(renderer, burst->getNodeToWorldTransform());
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1u);
    EXPECT_EQ(renderer.quadsLastFrame(), 10u);
    ASSERT_EQ(renderer.batches().size(), 1u);
    EXPECT_EQ(renderer.batches()[0].texture, burst->getTexture());
    EXPECT_EQ(renderer.batches()[0].blend, (BlendFunc{blend::ONE, blend::DST_ALPHA}));
    // Every quad surrounds its particle, which started within 4 units of (160, 240).
    for (int i = 0; i < 10; ++i) {
        const Quad& q = renderer.quads()[std::size_t(i)];
        // The midpoint of two opposite corners is the quad's centre, whatever its rotation.
        Vec2 mid = (q.bl.position + q.tr.position) * 0.5f;
        Vec2 want = burst->getParticle(i).position;
        EXPECT_NEAR(mid.x, want.x, 1e-3);
        EXPECT_NEAR(mid.y, want.y, 1e-3);
        // A loose bound: 4 units of spread at the start plus what a particle can travel within the
        // 0.1 s run.
        EXPECT_LT(want.distance(Vec2(160, 240)), 40.0f);
    }
}

// A system drawing a sheet's frame maps every quad onto the frame's rectangle; a whole texture
// set later maps them onto all of it again.
TEST_F(ParticleSystemTest, QuadsCoverTheFrameOfASheetOrTheWholeTexture) {
    RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
    Texture2D* texture = burst->getTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getPixelsWide(), 2);
    ASSERT_EQ(texture->getPixelsHigh(), 2);
    struct Case {
        bool framed;
        Vec2 topLeft, bottomRight;
    };
    // Rect(1, 0, 1, 1) is the top right pixel of a 2 x 2 texture: u runs from 1/2 to 1 and v,
    // counted from the top, from 0 to 1/2. The framed case comes first, so the second shows that
    // setting a whole texture clears the old rectangle.
    for (const Case& c : {Case{true, Vec2(0.5f, 0), Vec2(1, 0.5f)}, Case{false, Vec2(0, 0), Vec2(1, 1)}}) {
        SCOPED_TRACE(c.framed ? "framed" : "whole");
        if (c.framed)
            burst->setTexture(texture, Rect(1, 0, 1, 1));
        else
            burst->setTexture(texture);
        burst->resetSystem();
        run(*burst, 0.1f);
        NullRenderer renderer;
        renderer.beginFrame(Size(320, 480), Vec2::ZERO, Size(320, 480));
        burst->draw(renderer, burst->getNodeToWorldTransform());
        renderer.endFrame();
        // Without a quad the loop below would pass without checking anything.
        ASSERT_FALSE(renderer.quads().empty());
        for (const Quad& q : renderer.quads()) {
            EXPECT_EQ(q.tl.texCoord, c.topLeft);
            EXPECT_EQ(q.br.texCoord, c.bottomRight);
            EXPECT_EQ(q.tr.texCoord, Vec2(c.bottomRight.x, c.topLeft.y));
            EXPECT_EQ(q.bl.texCoord, Vec2(c.topLeft.x, c.bottomRight.y));
        }
    }
}

// The particle is emitted once at (10, 0) and not updated again, so its drawn place changes only
// through the transforms. FREE stays put in the world, RELATIVE goes along with the parent but not
// the emitter, and GROUPED goes along with both.
TEST_F(ParticleSystemTest, PositionTypeDecidesWhoParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoves;  // drawn place after the emitter moves by (100, 0)
        Vec2 afterParentMoves;   // and then the parent by (0, 50)
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, Vec2(10, 0), Vec2(10, 0)},
        {ParticleSystem::PositionType::RELATIVE, Vec2(10, 0), Vec2(10, 50)},
        {ParticleSystem::PositionType::GROUPED, Vec2(110, 0), Vec2(110, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        RefPtr<Node> parent = Node::create();
        ParticleSystem::Config config = single();
        config.positionType = c.type;
        ParticleSystem* s = ParticleSystem::createWithConfig(config);
        parent->addChild(s);
        s->setPosition(10, 0);
        s->update(kFrame);
        // Draws afresh with the node's current transform and returns the centre of the only quad;
        // at(0) throws if nothing was drawn.
        auto drawnCentre = [&] {
            NullRenderer renderer;
            renderer.beginFrame(Size(1, 1), Vec2::ZERO, Size(1, 1));
            s->draw(renderer, s->getNodeToWorldTransform());
            renderer.endFrame();
            const Quad& q = renderer.quads().at(0);
            return (q.bl.position + q.tr.position) * 0.5f;
        };
        EXPECT_EQ(drawnCentre(), Vec2(10, 0));
        s->setPosition(110, 0);
        EXPECT_EQ(drawnCentre(), c.afterEmitterMoves);
        parent->setPosition(0, 50);
        EXPECT_EQ(drawnCentre(), c.afterParentMoves);
    }
}

// Half way through the life the radius is 100 + (0 - 100) * 0.5 = 50 and the turn is 90 * 0.5 = 45
// degrees, which puts the particle near (-35.36, -35.36).
TEST_F(ParticleSystemTest, RadiusModeTurnsFromMaxToMinRadius) {
    ParticleSystem::Config config = single();
    config.mode = ParticleSystem::Mode::RADIUS;
    config.life = 1;
    config.startRadius = 100;
    config.endRadius = 0;
    config.rotatePerSecond = 90;
    RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(config);
    s->update(0.01f);
    for (int i = 0; i < 50; ++i) s->update(0.01f);
    Vec2 p = s->getParticle(0).position;
    EXPECT_NEAR(p.length(), 50, 1e-2);
    // Angle 0 starts on the -x side and turns 45 degrees counter-clockwise by half the life.
    EXPECT_NEAR(p.x, -50 * std::cos(std::numbers::pi_v<float> / 4), 1e-2);
    EXPECT_NEAR(p.y, -50 * std::sin(std::numbers::pi_v<float> / 4), 1e-2);
}

TEST_F(ParticleSystemTest, BadDescriptionsGiveASilentUsableSystem) {
    RefPtr<ParticleSystem> missing = ParticleSystem::create("particles/none.plist");
    ASSERT_TRUE(missing);
    // The result is a real system with room for no particles, so callers can update it without a
    // null check.
    EXPECT_EQ(missing->getTotalParticles(), 0);
    run(*missing, 1);
    EXPECT_EQ(missing->getParticleCount(), 0);
    EXPECT_TRUE(logged("particles/none.plist is missing or empty"));

    // Each entry is bad in its own way and is replaced on its own: the count is limited to 10000,
    // the NaN life becomes 0, the unknown type becomes GRAVITY, the blend falls back to
    // ALPHA_PREMULTIPLIED and the texture stays null.
    ValueMap odd{{"maxParticles", Value(1000000)},
                 {"particleLifespan", Value(std::nan(""))},
                 {"emitterType", Value(7)},
                 {"blendFuncSource", Value(12345)},
                 {"textureFileName", Value("gone.png")}};
    // Drops the messages of the missing file, so the needles below can match only this
    // dictionary's warnings.
    logs.clear();
    RefPtr<ParticleSystem> s = ParticleSystem::createWithDictionary(odd);
    EXPECT_EQ(s->getTotalParticles(), 10000);
    EXPECT_EQ(s->getConfig().life, 0);
    EXPECT_EQ(s->getConfig().mode, ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(s->getTexture(), nullptr);
    for (const char* needle : {"maxParticles 1000000 is out of range", "particleLifespan is not a finite",
                               "unknown emitterType 7", "unknown blend factors", "gone.png"})
        EXPECT_TRUE(logged(needle)) << needle;
    run(*s, 0.5f);
    EXPECT_EQ(s->getParticleCount(), 0);  // zero life: nothing to show
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    RefPtr<Node> parent = Node::create();
    ParticleSystem::Config config = single();
    config.life = 0.05f;
    config.duration = 0.05f;
    ParticleSystem* kept = ParticleSystem::createWithConfig(config);
    ParticleSystem* removed = ParticleSystem::createWithConfig(config);
    // Only this one opts in; the other shows that a finished system stays with its parent by
    // default.
    removed->setAutoRemoveOnFinish(true);
    parent->addChild(kept);
    parent->addChild(removed);
    // 20 frames are a third of a second, well past the 0.05 s of emission plus 0.05 s of life.
    for (int i = 0; i < 20; ++i) {
        kept->update(kFrame);
        // Removal happens inside update(), so the parent is looked up again before each step.
        if (removed->getParent())
            removed->update(kFrame);
    }
    EXPECT_TRUE(kept->isIdle());
    EXPECT_EQ(kept->getParent(), parent.get());
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// A pool restarted during play must not touch the heap.
TEST_F(ParticleSystemTest, RestartUpdateAndDrawNeverAllocate) {
    RefPtr<ParticleSystem> burst = ParticleSystem::create("particles/burst.plist");
    burst->stopSystem();
    NullRenderer renderer;
    // One frame first, so the renderer's own record buffers reach their size.
    burst->resetSystem();
    // Also brings the number of quads to the burst's full 10, the most that a later frame will
    // need.
    run(*burst, 0.1f);
    renderer.beginFrame(Size(1, 1), Vec2::ZERO, Size(1, 1));
    burst->draw(renderer, AffineTransform::IDENTITY);
    renderer.endFrame();

    AllocationCounter counter;
    // The volatile pointer keeps the compiler from dropping the new and delete as a pair without
    // effect, which would leave the count at 0.
    int* volatile probe = new int(1);  // the counter itself must see allocations
    delete probe;
    ASSERT_EQ(counter.count(), 1u);
    // Clears the probe's allocation, so the loop below is measured from zero.
    counter.restart();
    for (int round = 0; round < 3; ++round) {
        burst->setStartColor({0.5f, 0.5f, 1, 1});
        burst->resetSystem();
        // 45 frames are 0.75 s, more than the 0.1 s of emission plus 0.5 s of life, so each round
        // covers emitting, dying and drawing nothing at all.
        for (int frame = 0; frame < 45; ++frame) {
            burst->update(kFrame);
            renderer.beginFrame(Size(1, 1), Vec2::ZERO, Size(1, 1));
            burst->draw(renderer, AffineTransform::IDENTITY);
            renderer.endFrame();
        }
    }
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_TRUE(burst->isIdle());
}

}  // namespace
}  // namespace vt
