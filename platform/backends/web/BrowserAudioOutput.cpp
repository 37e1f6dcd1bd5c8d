/*
 * Carries the engine's audio operations to C functions implemented in JavaScript, and brings the
 * page's events back to the handlers set with setEvents(). The page gets a plain function pointer
 * and no object, so the static event() finds its target through gOpen, which open() sets and the
 * destructor clears. While gOpen is set, a second open() is refused; once that output is
 * destroyed, another can be opened. openEngine() gives the output to an engine, or falls back to a
 * silent engine when open() returns null.
 */
#include "backends/web/BrowserAudioOutput.h"

#include <emscripten/emscripten.h>

#include "audio/RecordingAudioEngine.h"
#include "backends/web/WebAudioEngine.h"
#include "base/Log.h"

extern "C" {
// BrowserAudio.js.
int vantrel_audio_open(void (*events)(int kind, int sound, int ok));
int vantrel_audio_running();
void vantrel_audio_decode(int sound, const char* path);
void vantrel_audio_effect_start(unsigned id, int sound, int loop, float pitch, float pan, float gain);
void vantrel_audio_effect_stop(unsigned id);
void vantrel_audio_effects_stop();
void vantrel_audio_music_start(int sound, int loop);
void vantrel_audio_music_stop();
void vantrel_audio_music_pause();
void vantrel_audio_music_resume();
}

namespace vt {

namespace {

// The browser has one context for the page; its events go to the output that opened it.
BrowserAudioOutput* gOpen = nullptr;

// These numbers come from JavaScript as `kind`, so they must agree with BrowserAudio.js: event()
// ignores a number it doesn't know.
enum EventKind { RUNNING = 1, DECODED = 2, MUSIC_ENDED = 3 };

}  // namespace

std::unique_ptr<BrowserAudioOutput> BrowserAudioOutput::open() {
    if (gOpen) {
        log("BrowserAudioOutput: the page's audio is open already");
        return nullptr;
    }
    // gOpen is still null during this call, so an event raised before it returns is dropped.
    if (!vantrel_audio_open(&BrowserAudioOutput::event)) {
        log("BrowserAudioOutput: this browser has no Web Audio");
        return nullptr;
    }
    std::unique_ptr<BrowserAudioOutput> output(new BrowserAudioOutput());
    gOpen = output.get();
    return output;
}

std::unique_ptr<AudioEngine> BrowserAudioOutput::openEngine() {
    if (auto output = open())
        return std::make_unique<WebAudioEngine>(std::move(output),
                                                [] { return emscripten_get_now() / 1000.0; });
    log("BrowserAudioOutput: the game runs silently");
    return std::make_unique<RecordingAudioEngine>();
}

BrowserAudioOutput::~BrowserAudioOutput() {
    // The sound plays in the page, not in this object, so it has to be stopped here. Events that
    // arrive after gOpen is cleared go nowhere.
    stopAllEffects();
    stopMusic();
    if (gOpen == this)
        gOpen = nullptr;
}

void BrowserAudioOutput::event(int kind, int sound, int ok) {
    if (!gOpen)
        return;
    // A handler may be empty: WebAudioEngine clears them all in its destructor, before its output
    // goes.
    const Events& events = gOpen->events_;
    switch (kind) {
        case RUNNING:
            if (events.running)
                events.running();
            break;
        case DECODED:
            if (events.decodeEnded)
                events.decodeEnded(sound, ok != 0);
            break;
        case MUSIC_ENDED:
            if (events.musicEnded)
                events.musicEnded();
            break;
        default:
            break;
    }
}

bool BrowserAudioOutput::isRunning() const {
    return vantrel_audio_running() != 0;
}

void BrowserAudioOutput::decode(int sound, const std::string& path) {
    vantrel_audio_decode(sound, path.c_str());
}

void BrowserAudioOutput::startEffect(unsigned id, int sound, bool loop, float pitch, float pan, float gain) {
    vantrel_audio_effect_start(id, sound, loop ? 1 : 0, pitch, pan, gain);
}

void BrowserAudioOutput::stopEffect(unsigned id) {
    vantrel_audio_effect_stop(id);
}

void BrowserAudioOutput::stopAllEffects() {
    vantrel_audio_effects_stop();
}

void BrowserAudioOutput::startMusic(int sound, bool loop) {
    vantrel_audio_music_start(sound, loop ? 1 : 0);
}

void BrowserAudioOutput::stopMusic() {
    vantrel_audio_music_stop();
}

void BrowserAudioOutput::pauseMusic() {
    vantrel_audio_music_pause();
}

void BrowserAudioOutput::resumeMusic() {
    vantrel_audio_music_resume();
}

}  // namespace vt
