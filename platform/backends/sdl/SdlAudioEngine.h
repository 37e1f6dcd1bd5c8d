#pragma once
// SdlAudioEngine: the game's sound on SDL2_mixer: one music stream (MP3, looped or once) and
// effects on a pool of mixer channels, each with its own gain and stereo position.
//
// Files are resolved through FileUtils; decoded effects stay cached by full path (preloadEffect
// fills the cache ahead of play). A file that is missing or cannot be decoded is logged and
// plays nothing. A pitch other than 1 plays a resampled copy of the sound (faster and higher, or
// slower and lower, as a tape would), made once per pitch in steps of 0.01 between 0.5 and 2.
// Main thread only (SDL_mixer's own thread only mixes).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioEngine.h"
#include "backends/sdl/MixLimiter.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vt {

class SdlAudioEngine : public AudioEngine {
public:
    static constexpr int CHANNELS = 32;
    // Master level of effects and music, of MIX_MAX_VOLUME (128): 115 is -0.93 dB.
    static constexpr int MIX_LEVEL = 115;

    // Opens the default sound device; null, with SDL's reason in the log, when there is none.
    static std::unique_ptr<SdlAudioEngine> open();
    // What the runtime installs: the mixer when a device opens, else a silent RecordingAudioEngine;
    // the fallback is announced once per process.
    static std::unique_ptr<AudioEngine> openOrSilent();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // A music played once stops counting as playing when it reaches its end.
    bool isBackgroundMusicPlaying() const override;

    // Returns 0 (and logs) when the file cannot be played or every channel is busy.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;

    // For tests and the log: whether an effect is still sounding, and where.
    bool isEffectPlaying(unsigned id) const;
    // The mixer channel of a sounding effect, -1 when it is not.
    int channelOf(unsigned id) const;
    std::size_t cachedEffectCount() const { return effects_.size(); }
    // The limiter on the final mix; null when the device's format is not 16-bit.
    const MixLimiter* limiter() const { return limiter_.get(); }

private:
    SdlAudioEngine() = default;
    Mix_Chunk* effect(const std::string& file);
    Mix_Music* music(const std::string& file);
    std::string resolve(const std::string& file, const char* what) const;
    Mix_Chunk* atPitch(const std::string& path, Mix_Chunk* source, float pitch);

    std::unordered_map<std::string, Mix_Chunk*> effects_;  // by full path; null: failed to load
    struct Resampled {
        std::vector<std::uint8_t> samples;  // the chunk plays from here; it does not own them
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::pair<std::string, int>, Resampled> pitched_;  // by full path and pitch in 1/100
    std::unordered_map<std::string, Mix_Music*> musics_;        // by full path; null: failed to load
    std::vector<unsigned> channelEffect_;                       // effect id last started on each channel
    std::unique_ptr<MixLimiter> limiter_;                       // outlives the post-mix hook that uses it
    unsigned nextEffectId_ = 1;
    bool musicOn_ = false;  // played and not stopped
    bool musicPaused_ = false;
    bool musicLooping_ = false;
};

}  // namespace vt
