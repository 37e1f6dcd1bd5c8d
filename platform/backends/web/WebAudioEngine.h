#pragma once
// WebAudioEngine: the game's sound in a browser, over Web Audio (WebAudioOutput): the MP3s are
// decoded by the browser from the content files, effects play as one-shot sources, the music as a
// looping one.
//
// A browser starts its audio context suspended until the player's first gesture. Nothing waits
// for it indefinitely: an effect asked for while the context is suspended is dropped (it would
// sound out of place later), while the music the game wants starts when the context runs. An
// effect whose sound is still being decoded plays when decoding ends, if that is within
// LATEST_START seconds; later it is dropped. Missing files are logged once and play nothing.
// Whether the game is muted stays the game's business: this engine plays what it is asked.
// (The page's trace sees every call on its way here, in the headless trace's wording.)
// Main thread.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "audio/AudioEngine.h"
#include "backends/web/WebAudioOutput.h"

namespace vt {

class WebAudioEngine : public AudioEngine {
public:
    static constexpr double LATEST_START = 0.2;

    using Clock = std::function<double()>;  // seconds, any origin

    WebAudioEngine(std::unique_ptr<WebAudioOutput> output, Clock clock);
    ~WebAudioEngine() override;
    WebAudioEngine(const WebAudioEngine&) = delete;
    WebAudioEngine& operator=(const WebAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // Wanted and not paused: true before the first gesture too, as the music starts with it.
    bool isBackgroundMusicPlaying() const override;

    // The id (from 1), or 0 when the effect cannot be heard (suspended context, missing or
    // undecodable file).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;

    // Effects asked for but not heard because the context did not run yet.
    unsigned droppedBeforeGesture() const { return droppedBeforeGesture_; }

private:
    enum class Decoding { Running, Done, Failed };
    struct Sound {
        std::string file;
        Decoding state = Decoding::Running;
    };
    struct Waiting {
        unsigned id;
        int sound;
        bool loop;
        float pitch, pan, gain;
        double askedAt;
    };
    struct Music {
        int sound = -1;  // -1: none wanted
        bool loop = false;
        bool paused = false;
        bool started = false;  // the output plays (or holds, paused) it
        bool ended = false;    // played once, to its end
    };

    // The sound for `file`, decoding it when new; -1 (logged once) when the file is missing.
    int soundFor(const std::string& file);
    void decodeEnded(int sound, bool decoded);
    void contextRuns();
    void startMusicIfHeard();

    std::unique_ptr<WebAudioOutput> output_;
    Clock clock_;
    std::unordered_map<std::string, int> soundByPath_;
    std::vector<Sound> sounds_;
    std::unordered_set<std::string> missing_;
    std::vector<Waiting> waiting_;
    Music music_;
    unsigned nextEffectId_ = 1;
    unsigned droppedBeforeGesture_ = 0;
};

}  // namespace vt
