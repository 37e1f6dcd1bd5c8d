// Every shipped sound, decoded as the desktop plays it, stays well below full scale: a clipped
// sound crackles, and effects that sound together (a clear's wave, a praise voice, the music)
// need room above each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef VANTREL_TEST_DECODES_MP3
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#endif

namespace {

#ifdef VANTREL_TEST_DECODES_MP3
// About -3 dBFS: a second sound's loudest moment on top of one's own does not reach full scale.
constexpr float kLoudestPeak = 0.7f;

class SoundLevels : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            GTEST_SKIP() << "no audio subsystem: " << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Float samples: a decoder's overshoot beyond full scale is seen, not clamped away.
        if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            GTEST_SKIP() << "no audio device: " << Mix_GetError();
        }
        opened = true;
    }
    void TearDown() override {
        if (!opened)
            return;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool opened = false;
};

TEST_F(SoundLevels, NoShippedSoundComesNearFullScale) {
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTREL_CONTENT_DIR "/res/sounds")) {
        if (entry.path().extension() != ".mp3")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        float peak = 0;
        for (Uint32 i = 0; i < chunk->alen / sizeof(float); ++i) peak = std::max(peak, std::fabs(samples[i]));
        Mix_FreeChunk(chunk);
        EXPECT_GT(peak, 0.05f) << "silent";
        EXPECT_LT(peak, kLoudestPeak) << "peak " << 20 * std::log10(peak) << " dBFS";
        ++sounds;
    }
    EXPECT_GE(sounds, 25);
}
#else
TEST(SoundLevels, NoShippedSoundComesNearFullScale) {
    GTEST_SKIP() << "built without SDL2_mixer: no MP3 decoder to measure with";
}
#endif

}  // namespace
