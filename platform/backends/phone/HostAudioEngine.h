#pragma once
// HostAudioEngine: the phone's sound, played by the Java host. Every operation becomes one
// static call on the host's audio class through the Java call facility, so the phone's own
// sound pool and media player (or, on a desktop JVM, the host's recording player) do the work.
//
// Files are resolved through FileUtils and handed over as full paths; a file that does not exist
// is logged once and never reaches the host. The host hands out the effect ids (0: not played).
// When the host lacks the class or a method, the facility logs and the call does nothing;
// isBackgroundMusicPlaying() then answers false.
//
// The host class must have these static methods (JNI signatures):
//   preloadEffect(Ljava/lang/String;)V          preloadBackgroundMusic(Ljava/lang/String;)V
//   playEffect(Ljava/lang/String;ZFFF)I         path, loop, pitch, pan, gain; returns the id
//   stopEffect(I)V                              stopAllEffects()V
//   playBackgroundMusic(Ljava/lang/String;Z)V   path, loop
//   stopBackgroundMusic()V  pauseBackgroundMusic()V  resumeBackgroundMusic()V
//   isBackgroundMusicPlaying()Z
// Main thread only (the host's GL thread on a phone).
#include <string>
#include <unordered_set>

#include "audio/AudioEngine.h"

namespace vt {

class HostAudioEngine : public AudioEngine {
public:
    // `className` in slashed form, e.g. "com/vantrel/game/HostAudio".
    explicit HostAudioEngine(std::string className);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;

    const std::string& getClassName() const { return className_; }

private:
    // The full path of `file`, "" (logged once per file) when it does not exist.
    std::string resolve(const std::string& file);
    void callVoid(const char* method, const char* signature);
    void callWithPath(const char* method, const std::string& file);

    std::string className_;
    std::unordered_set<std::string> missing_;
};

}  // namespace vt
