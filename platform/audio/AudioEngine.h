#pragma once
// AudioEngine: what the game asks of sound, whatever plays it. Backends (a real mixer, the
// recording engine used headless and in tests) implement it; the game only talks to the
// process-wide instance.
//
// Music is one stream at a time; effects are many, each identified by the id playEffect returns.
// A missing or unplayable file is the backend's to log; the call itself never fails the game.
// Main thread only.
#include <string>

namespace vt {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Never null: the installed engine, or a RecordingAudioEngine owned by this module.
    static AudioEngine* getInstance();
    // Not owned; the caller keeps `engine` alive while installed. Null restores the default.
    static void setInstance(AudioEngine* engine);

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music plays: after play or resume, until stop or pause.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // pitch 1 is unchanged, pan -1 (left) .. 1 (right), gain 0 .. 1. Ids start at 1 and grow.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
};

}  // namespace vt
