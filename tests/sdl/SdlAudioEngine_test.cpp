// The SDL2_mixer engine on the dummy sound driver (ctest sets SDL_AUDIODRIVER=dummy): music
// state through play, pause, resume and stop; effects by id with loop, gain, pan, stop one and
// stop all; pitch; the preload cache; missing files; and the silent fallback when no device opens.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/RecordingAudioEngine.h"
#include "backends/sdl/SdlAudioEngine.h"
#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {
namespace {

class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        engine = SdlAudioEngine::open();
        ASSERT_TRUE(engine) << "the dummy driver always opens: " << logText();
    }
    void TearDown() override {
        engine.reset();
        FileUtils::getInstance()->reset();
        Log::setSink(nullptr);
        Log::setQuiet(false);
    }
    std::string logText() const {
        std::string all;
        for (const auto& l : logLines) all += l + "\n";
        return all;
    }
    bool logged(const std::string& part) const { return logText().find(part) != std::string::npos; }

    std::unique_ptr<SdlAudioEngine> engine;
    std::vector<std::string> logLines;
};

constexpr const char* kMusic = "res/sounds/background.mp3";
constexpr const char* kEffect = "res/sounds/button.mp3";
constexpr const char* kOther = "res/sounds/block_down.mp3";

TEST_F(SdlAudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic(kMusic, true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying()) << logText();
    EXPECT_TRUE(Mix_PlayingMusic());
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_TRUE(Mix_PausedMusic());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_FALSE(Mix_PausedMusic());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
    engine->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, MissingOrUndecodableFilesPlayNothingAndSaySo) {
    engine->playBackgroundMusic("res/sounds/no_such_music.mp3", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_TRUE(logged("no_such_music.mp3 not found")) << logText();
    EXPECT_EQ(engine->playEffect("res/sounds/no_such_effect.mp3"), 0u);
    EXPECT_TRUE(logged("no_such_effect.mp3 not found")) << logText();
    // A file that exists but holds no sound (a picture).
    EXPECT_EQ(engine->playEffect("res/images/33.png"), 0u);
    EXPECT_TRUE(logged("cannot decode effect res/images/33.png")) << logText();
}

TEST_F(SdlAudioEngineTest, EffectsGetGrowingIdsAndStopOneByOne) {
    unsigned a = engine->playEffect(kEffect, true);
    unsigned b = engine->playEffect(kOther, true);
    unsigned c = engine->playEffect(kEffect, true);
    ASSERT_EQ(a, 1u) << logText();
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    for (unsigned id : {a, b, c}) EXPECT_TRUE(engine->isEffectPlaying(id)) << id;
    engine->stopEffect(b);
    EXPECT_TRUE(engine->isEffectPlaying(a));
    EXPECT_FALSE(engine->isEffectPlaying(b));
    EXPECT_TRUE(engine->isEffectPlaying(c));
    engine->stopEffect(b);   // already stopped
    engine->stopEffect(99);  // never handed out
    engine->stopAllEffects();
    EXPECT_FALSE(engine->isEffectPlaying(a));
    EXPECT_FALSE(engine->isEffectPlaying(c));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioEngineTest, GainSetsTheChannelVolume) {
    struct Case {
        float gain;
        int volume;
    } cases[] = {{1.0f, MIX_MAX_VOLUME}, {0.5f, 64}, {0.0f, 0}, {3.0f, MIX_MAX_VOLUME}, {-1.0f, 0}};
    for (const Case& c : cases) {
        unsigned id = engine->playEffect(kEffect, true, 1.0f, 0.0f, c.gain);
        int channel = engine->channelOf(id);
        ASSERT_GE(channel, 0) << logText();
        EXPECT_EQ(Mix_Volume(channel, -1), c.volume) << "gain " << c.gain;
        engine->stopEffect(id);
    }
}

// A higher pitch plays the sound faster (a shorter sample), a lower one slower; out-of-range
// and nonsense pitches are held to what still sounds like the effect.
TEST_F(SdlAudioEngineTest, PitchResamplesTheEffect) {
    unsigned plain = engine->playEffect(kEffect, true);
    ASSERT_GE(engine->channelOf(plain), 0) << logText();
    const double length = Mix_GetChunk(engine->channelOf(plain))->alen;
    struct Case {
        float pitch;
        double ratio;
    } cases[] = {{2.0f, 0.5}, {0.5f, 2.0}, {1.25f, 0.8}, {8.0f, 0.5}, {0.0f, 2.0}, {NAN, 1.0}};
    for (const Case& c : cases) {
        unsigned id = engine->playEffect(kEffect, true, c.pitch);
        int channel = engine->channelOf(id);
        ASSERT_GE(channel, 0) << c.pitch;
        EXPECT_NEAR(Mix_GetChunk(channel)->alen / length, c.ratio, 0.01) << "pitch " << c.pitch;
    }
    // Each pitch is resampled once: a second play shares the first one's copy.
    unsigned a = engine->playEffect(kEffect, true, 2.0f), b = engine->playEffect(kEffect, true, 2.0f);
    EXPECT_EQ(Mix_GetChunk(engine->channelOf(a)), Mix_GetChunk(engine->channelOf(b)));
}

TEST_F(SdlAudioEngineTest, LoopedEffectOutlastsItsLengthAndAOneShotEnds) {
    unsigned once = engine->playEffect(kEffect, false);
    unsigned looped = engine->playEffect(kEffect, true);
    ASSERT_NE(once, 0u) << logText();
    Mix_Chunk* chunk = Mix_GetChunk(engine->channelOf(once));
    ASSERT_NE(chunk, nullptr);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    double seconds = double(chunk->alen) / (frequency * channels * 2);
    // The dummy driver consumes samples in real time.
    SDL_Delay(Uint32(seconds * 1000) + 400);
    EXPECT_FALSE(engine->isEffectPlaying(once));
    EXPECT_TRUE(engine->isEffectPlaying(looped));
}

TEST_F(SdlAudioEngineTest, PreloadFillsTheCacheOncePerFile) {
    engine->preloadEffect(kEffect);
    engine->preloadEffect(kEffect);
    EXPECT_EQ(engine->cachedEffectCount(), 1u);
    engine->playEffect(kEffect);
    engine->playEffect(kOther);
    EXPECT_EQ(engine->cachedEffectCount(), 2u);
    engine->preloadBackgroundMusic(kMusic);
    engine->playBackgroundMusic(kMusic, false);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    engine.reset();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::unique_ptr<AudioEngine> first = SdlAudioEngine::openOrSilent();
    std::unique_ptr<AudioEngine> second = SdlAudioEngine::openOrSilent();
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    ASSERT_NE(dynamic_cast<RecordingAudioEngine*>(first.get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioEngine*>(second.get()), nullptr);
    int announcements = 0;
    for (const auto& line : logLines) announcements += line.find("runs silently") != std::string::npos;
    EXPECT_EQ(announcements, 1) << logText();
    // The silent engine still keeps the game's view of the music.
    first->playBackgroundMusic(kMusic, true);
    EXPECT_TRUE(first->isBackgroundMusicPlaying());
    engine = SdlAudioEngine::open();
}

TEST_F(SdlAudioEngineTest, TheFinalMixIsLimitedWithHeadroomBeforeTheSum) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_TRUE(engine->limiter()) << logText();
    EXPECT_EQ(engine->limiter()->channels(), channels);
    EXPECT_EQ(engine->limiter()->gain(), 1.0f);
    // Within a decibel of full level for one sound, below it for the sum.
    double level = 20 * std::log10(double(Mix_MasterVolume(-1)) / MIX_MAX_VOLUME);
    EXPECT_LT(level, 0.0);
    EXPECT_GE(level, -1.0);
    EXPECT_EQ(Mix_VolumeMusic(-1), Mix_MasterVolume(-1));
    // A new engine sets the levels again, whatever the last one left.
    engine.reset();
    Mix_MasterVolume(MIX_MAX_VOLUME);
    engine = SdlAudioEngine::open();
    ASSERT_TRUE(engine);
    EXPECT_EQ(Mix_MasterVolume(-1), SdlAudioEngine::MIX_LEVEL);
}

}  // namespace
}  // namespace vt
