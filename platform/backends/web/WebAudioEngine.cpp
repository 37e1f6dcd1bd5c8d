/*
 * Turns file names into numbered sounds and decides when the output may start them. A sound is
 * decoded once, on first use or preload, and its state in sounds_ gates all playing. Effects asked
 * for during decoding wait in waiting_ until decodeEnded() starts or discards them. Music is kept
 * as a wish in music_, and startMusicIfHeard() acts on it once the sound is decoded, the context
 * runs and no pause holds, in whatever order these come about.
 */
#include "backends/web/WebAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {

namespace {

// std::clamp would let NaN through, hence the test first. Infinity also gives `otherwise`, not the
// nearer limit: a pitch of 3 becomes 2, an infinite one 1.
float within(float value, float low, float high, float otherwise) {
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

}  // namespace

WebAudioEngine::WebAudioEngine(std::unique_ptr<WebAudioOutput> output, Clock clock)
    : output_(std::move(output)), clock_(std::move(clock)) {
    output_->setEvents({
        .decodeEnded = [this](int sound, bool decoded) { decodeEnded(sound, decoded); },
        .running = [this] { contextRuns(); },
        .musicEnded = [this] { music_.ended = true; },
    });
}

WebAudioEngine::~WebAudioEngine() {
    // The output may still answer while it goes; nothing is left to hear it.
    output_->setEvents({});
}

// --- sounds ----------------------------------------------------------------------------------

int WebAudioEngine::soundFor(const std::string& file) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        if (missing_.insert(file).second)
            log("WebAudioEngine: sound %s not found; not played", file.c_str());
        return -1;
    }
    // A sound's number is its index in sounds_: with two known, the next gets 2. Entries are never
    // removed, so numbers stay valid. Keying by full path lets two names for one file share a
    // sound.
    auto [it, added] = soundByPath_.emplace(path, int(sounds_.size()));
    if (added) {
        // The entry comes before the decode request because decodeEnded() ignores numbers outside
        // sounds_.
        sounds_.push_back({file, Decoding::Running});
        output_->decode(it->second, path);
    }
    return it->second;
}

void WebAudioEngine::decodeEnded(int sound, bool decoded) {
    if (sound < 0 || sound >= int(sounds_.size()))
        return;
    Sound& s = sounds_[std::size_t(sound)];
    s.state = decoded ? Decoding::Done : Decoding::Failed;
    if (!decoded)
        log("WebAudioEngine: the browser cannot decode %s; it plays nothing", s.file.c_str());
    // Effects that waited for this sound: heard now if still in time, else never.
    const double now = clock_();
    // Effects due now are collected first and started after the erase, so waiting_ isn't being
    // changed while the output is called. With LATEST_START at 0.2, an effect asked for at 10.0
    // plays if decoding ends at 10.1 and is dropped at 10.3.
    std::vector<Waiting> ready;
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (w.sound != sound)
            return false;
        if (decoded && now - w.askedAt <= LATEST_START)
            ready.push_back(w);
        return true;
    });
    // The context ran when the effect was asked for, but may have been suspended since.
    for (const Waiting& w : ready)
        if (output_->isRunning())
            output_->startEffect(w.id, w.sound, w.loop, w.pitch, w.pan, w.gain);
    if (sound == music_.sound)
        startMusicIfHeard();
}

void WebAudioEngine::contextRuns() {
    startMusicIfHeard();
}

void WebAudioEngine::preloadEffect(const std::string& file) {
    soundFor(file);
}

void WebAudioEngine::preloadBackgroundMusic(const std::string& file) {
    soundFor(file);
}

// --- music -----------------------------------------------------------------------------------

void WebAudioEngine::startMusicIfHeard() {
    // `started` stays true after a piece played once has ended, so a context that runs again
    // doesn't replay it.
    if (music_.sound < 0 || music_.started || music_.paused || !output_->isRunning())
        return;
    if (sounds_[std::size_t(music_.sound)].state != Decoding::Done)
        return;
    output_->startMusic(music_.sound, music_.loop);
    music_.started = true;
}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (music_.started)
        output_->stopMusic();
    // A fresh Music also clears an earlier pause or end, so asking for the same file again plays
    // it from the beginning.
    music_ = Music{.sound = file.empty() ? -1 : soundFor(file), .loop = loop};
    startMusicIfHeard();
}

void WebAudioEngine::stopBackgroundMusic() {
    if (music_.started)
        output_->stopMusic();
    music_ = Music{};
}

void WebAudioEngine::pauseBackgroundMusic() {
    if (music_.sound < 0 || music_.paused)
        return;
    // Music not yet started is held by this flag alone; resuming then goes through
    // startMusicIfHeard() instead of the output.
    music_.paused = true;
    if (music_.started)
        output_->pauseMusic();
}

void WebAudioEngine::resumeBackgroundMusic() {
    if (music_.sound < 0 || !music_.paused)
        return;
    music_.paused = false;
    if (music_.started)
        output_->resumeMusic();
    else
        startMusicIfHeard();
}

bool WebAudioEngine::isBackgroundMusicPlaying() const {
    return music_.sound >= 0 && !music_.paused && !music_.ended;
}

// --- effects ---------------------------------------------------------------------------------

unsigned WebAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Decoded even when not heard, so that it is ready once the context runs.
    const int sound = soundFor(file);
    if (!output_->isRunning()) {
        ++droppedBeforeGesture_;
        return 0;
    }
    if (sound < 0 || sounds_[std::size_t(sound)].state == Decoding::Failed)
        return 0;
    // The id is given out even while the sound is decoding, so the caller can stop an effect that
    // still waits.
    const unsigned id = nextEffectId_++;
    pitch = within(pitch, 0.5f, 2.0f, 1.0f);
    pan = within(pan, -1.0f, 1.0f, 0.0f);
    gain = within(gain, 0.0f, 1.0f, 1.0f);
    if (sounds_[std::size_t(sound)].state == Decoding::Running)
        waiting_.push_back({id, sound, loop, pitch, pan, gain, clock_()});
    else
        output_->startEffect(id, sound, loop, pitch, pan, gain);
    return id;
}

void WebAudioEngine::stopEffect(unsigned id) {
    if (id == 0)
        return;
    // The id doesn't tell whether the effect waits or has started, so both places are dealt with.
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
    output_->stopEffect(id);
}

void WebAudioEngine::stopAllEffects() {
    // Without this, a decode ending later would start effects already stopped.
    waiting_.clear();
    output_->stopAllEffects();
}

}  // namespace vt
