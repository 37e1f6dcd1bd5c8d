#pragma once
// BrowserAudioOutput: WebAudioOutput on the page's Web Audio (the JavaScript library
// BrowserAudio.js): one AudioContext, resumed on the player's first pointer, touch or key and
// held still while the page is hidden; a master level and a limiter after the mix, as the
// desktop's mixer has.
//
// One per page (the browser's events reach the one open). Main thread.
#include <memory>

#include "audio/AudioEngine.h"
#include "backends/web/WebAudioOutput.h"

namespace vt {

class BrowserAudioOutput : public WebAudioOutput {
public:
    // Null (logged) when the browser has no Web Audio.
    static std::unique_ptr<BrowserAudioOutput> open();
    // What the page installs: a WebAudioEngine on the browser's audio, or, without Web Audio, a
    // silent RecordingAudioEngine, so the game plays on unheard.
    static std::unique_ptr<AudioEngine> openEngine();
    ~BrowserAudioOutput() override;

    bool isRunning() const override;
    void decode(int sound, const std::string& path) override;
    void startEffect(unsigned id, int sound, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void startMusic(int sound, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;

private:
    BrowserAudioOutput() = default;
    static void event(int kind, int sound, int ok);
};

}  // namespace vt
