#pragma once
// RecordingAudioEngine: plays nothing and remembers the requests, in order. It is the default
// audio engine, what headless runs use, and what tests read to check the game's sounds.
// What it remembers is bounded (a long headless run asks for a sound every few frames): the
// last KEPT_REQUESTS requests at least, never more than twice that; the observer sees them all.
// A request names its file by a view of one copy of the name that the engine keeps while a
// kept request names it, so a sound asked for again allocates nothing.
// Main thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioEngine.h"

namespace vt {

class RecordingAudioEngine : public AudioEngine {
public:
    struct Request {
        enum class Kind {
            PLAY_MUSIC,
            STOP_MUSIC,
            PAUSE_MUSIC,
            RESUME_MUSIC,
            PLAY_EFFECT,
            STOP_EFFECT,
            STOP_ALL_EFFECTS,
            PRELOAD_EFFECT,
            PRELOAD_MUSIC,
        };
        Kind kind;
        // Music requests: the current music file; effects: the file asked for. Valid while the
        // engine keeps the request.
        std::string_view file;
        bool loop = false;
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
        unsigned effectId = 0;  // PLAY_EFFECT: the id handed out; STOP_EFFECT: the id asked for
    };
    using Observer = std::function<void(const Request&)>;
    // The trace's name of a music request ("play", "stop", "pause", "resume"); null for others.
    static const char* musicOp(Request::Kind kind);
    static constexpr std::size_t KEPT_REQUESTS = 2048;

    RecordingAudioEngine() = default;
    // A copy's requests would name their files by views of the original's names.
    RecordingAudioEngine(const RecordingAudioEngine&) = delete;
    RecordingAudioEngine& operator=(const RecordingAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicLoaded_ && !musicPaused_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;

    const std::vector<Request>& requests() const { return requests_; }
    // Forgets the recorded requests; music state and effect ids carry on.
    void clear();
    // The music file last played, "" after stop.
    const std::string& getBackgroundMusicFile() const { return musicFile_; }

    // Called after each request is recorded; an empty function removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    // Records `request` naming `file` (kept as one copy while requests name it).
    void record(Request request, const std::string& file = {});
    std::string_view keepName(const std::string& file);
    void forgetName(std::string_view file);

    std::vector<Request> requests_;
    // Each name the kept requests use, once, with the number of them that do.
    std::map<std::string, std::size_t, std::less<>> names_;
    Observer observer_;
    std::string musicFile_;
    bool musicLoaded_ = false;
    bool musicPaused_ = false;
    unsigned nextEffectId_ = 1;
};

}  // namespace vt
