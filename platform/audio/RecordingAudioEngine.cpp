#include "audio/RecordingAudioEngine.h"

#include <utility>

namespace vt {

using Request = RecordingAudioEngine::Request;
using Kind = Request::Kind;

namespace {

Request makeRequest(Kind kind, const std::string& file = {}) {
    Request request{.kind = kind, .file = file};
    return request;
}

}  // namespace

const char* RecordingAudioEngine::musicOp(Kind kind) {
    switch (kind) {
        case Kind::PLAY_MUSIC:
            return "play";
        case Kind::STOP_MUSIC:
            return "stop";
        case Kind::PAUSE_MUSIC:
            return "pause";
        case Kind::RESUME_MUSIC:
            return "resume";
        default:
            return nullptr;
    }
}

void RecordingAudioEngine::record(Request request) {
    // The oldest half goes at once, so forgetting costs nothing per request.
    if (requests_.size() >= 2 * KEPT_REQUESTS)
        requests_.erase(requests_.begin(), requests_.end() - KEPT_REQUESTS);
    requests_.push_back(std::move(request));
    if (observer_) {
        // A copy: the observer may replace itself.
        Observer observer = observer_;
        observer(requests_.back());
    }
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoaded_ = !file.empty();
    musicPaused_ = false;
    Request request = makeRequest(Kind::PLAY_MUSIC, file);
    request.loop = loop;
    record(std::move(request));
}

void RecordingAudioEngine::stopBackgroundMusic() {
    musicFile_.clear();
    musicLoaded_ = false;
    musicPaused_ = false;
    record(makeRequest(Kind::STOP_MUSIC));
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    if (musicLoaded_)
        musicPaused_ = true;
    record(makeRequest(Kind::PAUSE_MUSIC, musicFile_));
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    record(makeRequest(Kind::RESUME_MUSIC, musicFile_));
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    const unsigned id = nextEffectId_++;
    Request request = makeRequest(Kind::PLAY_EFFECT, file);
    request.loop = loop;
    request.pitch = pitch;
    request.pan = pan;
    request.gain = gain;
    request.effectId = id;
    record(std::move(request));
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    Request request = makeRequest(Kind::STOP_EFFECT);
    request.effectId = id;
    record(std::move(request));
}

void RecordingAudioEngine::stopAllEffects() {
    record(makeRequest(Kind::STOP_ALL_EFFECTS));
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record(makeRequest(Kind::PRELOAD_EFFECT, file));
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record(makeRequest(Kind::PRELOAD_MUSIC, file));
}

}  // namespace vt
