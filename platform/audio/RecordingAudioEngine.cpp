/*
 * Turns each audio call into a Request and passes it through record(), which trims the history,
 * stores the file name and then tells the observer. The music state is updated before the
 * recording, so an observer that asks the engine sees the new state. names_ counts the kept
 * requests per name, and each view in a request points at a key of that map, so requests_ and
 * names_ have to change together.
 */
#include "audio/RecordingAudioEngine.h"

#include <utility>

namespace vt {

using Request = RecordingAudioEngine::Request;
using Kind = Request::Kind;

namespace {

// Request gives its kind no default value, so requests are started here with the kind set and the
// other fields at their defaults.
Request of(Kind kind) {
    Request request;
    request.kind = kind;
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

// Adds one use of the name and returns a view of the map's key. Map nodes stay in place when
// others come and go, so the view holds until the count falls to 0. Two kept plays of one file
// share one key with count 2; an empty name is not stored.
std::string_view RecordingAudioEngine::keepName(const std::string& file) {
    if (file.empty())
        return {};
    auto kept = names_.find(file);
    if (kept == names_.end())
        kept = names_.emplace(file, 0).first;
    ++kept->second;
    return kept->first;
}

// Call it once for each request dropped. The view may point into the very key erased here, so it
// must not be read afterwards.
void RecordingAudioEngine::forgetName(std::string_view file) {
    if (file.empty())
        return;
    auto kept = names_.find(file);
    if (kept != names_.end() && --kept->second == 0)
        names_.erase(kept);
}

void RecordingAudioEngine::clear() {
    requests_.clear();
    names_.clear();
}

void RecordingAudioEngine::record(Request request, const std::string& file) {
    // Room for the whole history at once, so recording never grows it.
    if (requests_.capacity() < 2 * KEPT_REQUESTS)
        requests_.reserve(2 * KEPT_REQUESTS);
    // The oldest half goes at once, so forgetting costs nothing per request.
    if (requests_.size() >= 2 * KEPT_REQUESTS) {
        // At 4096 requests the first 2048 go, and the new one brings the count to 2049. Their
        // names are released before the erase, while the views can still be read.
        const auto oldest = requests_.end() - KEPT_REQUESTS;
        for (auto r = requests_.begin(); r != oldest; ++r) forgetName(r->file);
        requests_.erase(requests_.begin(), oldest);
    }
    request.file = keepName(file);
    requests_.push_back(request);
    if (observer_) {
        // A copy: the observer may replace itself.
        Observer observer = observer_;
        observer(requests_.back());
    }
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    // An empty name counts as no music, though the request is still recorded.
    musicLoaded_ = !file.empty();
    musicPaused_ = false;
    Request request = of(Kind::PLAY_MUSIC);
    request.loop = loop;
    record(request, file);
}

void RecordingAudioEngine::stopBackgroundMusic() {
    musicFile_.clear();
    musicLoaded_ = false;
    musicPaused_ = false;
    record(of(Kind::STOP_MUSIC));
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    if (musicLoaded_)
        musicPaused_ = true;
    record(of(Kind::PAUSE_MUSIC), musicFile_);
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    record(of(Kind::RESUME_MUSIC), musicFile_);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    const unsigned id = nextEffectId_++;
    Request request = of(Kind::PLAY_EFFECT);
    request.loop = loop;
    request.pitch = pitch;
    request.pan = pan;
    request.gain = gain;
    request.effectId = id;
    record(request, file);
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    Request request = of(Kind::STOP_EFFECT);
    request.effectId = id;
    record(request);
}

void RecordingAudioEngine::stopAllEffects() {
    record(of(Kind::STOP_ALL_EFFECTS));
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record(of(Kind::PRELOAD_EFFECT), file);
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record(of(Kind::PRELOAD_MUSIC), file);
}

}  // namespace vt
