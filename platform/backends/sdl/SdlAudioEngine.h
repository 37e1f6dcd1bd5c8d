#pragma once
// SdlAudioEngine: the game's sound on SDL2_mixer: one music stream (MP3, looped or once) and
// effects on a pool of mixer channels, each with its own gain and stereo position.
//
// Files are resolved through FileUtils; decoded effects stay cached by full path (preloadEffect
// fills the cache ahead of play). A file that is missing or cannot be decoded is logged and
// plays nothing. Pitch is not applied: the game only ever asks for 1.
// Main thread only (SDL_mixer's own thread only mixes).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vt {

class SdlAudioEngine : public AudioEngine {
public:
    static constexpr int CHANNELS = 32;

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

private:
    SdlAudioEngine() = default;
    Mix_Chunk* effect(const std::string& file);
    Mix_Music* music(const std::string& file);
    std::string resolve(const std::string& file, const char* what) const;

    std::unordered_map<std::string, Mix_Chunk*> effects_;  // by full path; null: failed to load
    std::unordered_map<std::string, Mix_Music*> musics_;   // by full path; null: failed to load
    std::vector<unsigned> channelEffect_;                  // effect id last started on each channel
    unsigned nextEffectId_ = 1;
    bool musicOn_ = false;  // played and not stopped
    bool musicPaused_ = false;
    bool musicLooping_ = false;
};

}  // namespace vt
