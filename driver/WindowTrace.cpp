/*
 * Turns what the game does into trace lines by standing in the path of its sound calls and
 * observing the rest. attach() puts a TracedAudio in front of the current audio engine and
 * registers callbacks for scenes, states, saves, custom events and screens; their lines go through
 * write(), which flushes each one. A non-null audio_ also marks the trace as attached, so open()
 * has to succeed before attach() does anything. The callbacks capture this object, so detach()
 * must remove them before it goes.
 */
#include "WindowTrace.h"

#include <filesystem>

#include "GameEngine.h"
#include "Layers/ScreenGate.h"
#include "SceneName.h"
#include "audio/AudioEngine.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"

using vt::AudioEngine;
using vt::Director;

// Where a call is traced, its line is written before the call is handed on. Stopping a single
// effect, preloading and asking whether music plays are handed on without a line.
class WindowTrace::TracedAudio : public AudioEngine {
public:
    TracedAudio(WindowTrace& trace, AudioEngine& inner) : trace_(trace), inner_(inner) {}

    // Pause and resume name the music played last, until it is stopped, as the headless trace does.
    void playBackgroundMusic(const std::string& file, bool loop) override {
        musicFile_ = file;
        music("play", file);
        inner_.playBackgroundMusic(file, loop);
    }
    void stopBackgroundMusic() override {
        // Forgotten here so that a pause or resume after the stop names no file.
        musicFile_.clear();
        music("stop");
        inner_.stopBackgroundMusic();
    }
    void pauseBackgroundMusic() override {
        music("pause", musicFile_);
        inner_.pauseBackgroundMusic();
    }
    void resumeBackgroundMusic() override {
        music("resume", musicFile_);
        inner_.resumeBackgroundMusic();
    }
    bool isBackgroundMusicPlaying() const override { return inner_.isBackgroundMusicPlaying(); }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        // Pitch, pan and gain are passed on but not recorded. The id returned is the inner
        // engine's own, which is why stopEffect() can forward it unchanged.
        trace_.write("sound", [&](Trace::Writer& w) {
            w.Key("file"), w.String(file.c_str()), w.Key("loop"), w.Bool(loop);
        });
        return inner_.playEffect(file, loop, pitch, pan, gain);
    }
    void stopEffect(unsigned id) override { inner_.stopEffect(id); }
    void stopAllEffects() override {
        trace_.write("stop_effects");
        inner_.stopAllEffects();
    }
    void preloadEffect(const std::string& file) override { inner_.preloadEffect(file); }
    void preloadBackgroundMusic(const std::string& file) override { inner_.preloadBackgroundMusic(file); }

private:
    // An empty name leaves the `file` key out: play, stop, pause gives a last line with `op`
    // alone.
    void music(const char* op, const std::string& file = {}) {
        trace_.write("music", [&](Trace::Writer& w) {
            w.Key("op"), w.String(op);
            if (!file.empty())
                w.Key("file"), w.String(file.c_str());
        });
    }

    WindowTrace& trace_;
    AudioEngine& inner_;
    std::string musicFile_;
};

WindowTrace::WindowTrace() = default;

WindowTrace::~WindowTrace() {
    // After an explicit detach() this one finds audio_ null and does nothing.
    detach();
}

bool WindowTrace::open(const std::string& path) {
    if (!trace_.open(path))
        return false;
    // Set on each successful open, so a frame source of the caller's own has to be given after
    // open().
    trace_.setFrameSource([] { return Director::getInstance()->getTotalFrames(); });
    return true;
}

void WindowTrace::write(const char* type, const Trace::Fields& fields) {
    trace_.write(type, fields);
    // A test reads the file while the game runs.
    trace_.flush();
}

void WindowTrace::attach() {
    // Attaching twice would take the wrapper for the real engine, then destroy it when audio_ is
    // replaced, leaving played_ dangling.
    if (!trace_.isOpen() || audio_)
        return;
    // An engine must be installed by now: it is dereferenced on the next line, and kept so that
    // detach() can put it back.
    played_ = AudioEngine::getInstance();
    audio_ = std::make_unique<TracedAudio>(*this, *played_);
    AudioEngine::setInstance(audio_.get());
    Director* director = Director::getInstance();
    director->setSceneChangeObserver([this](vt::Scene* scene) {
        const std::string name = sceneName(scene);
        write("scene", [&](Trace::Writer& w) { w.Key("name"), w.String(name.c_str()); });
    });
    GameEngine::getInstance()->setStateObserver([this](int from, int to) {
        write("state", [&](Trace::Writer& w) { w.Key("from"), w.Int(from), w.Key("to"), w.Int(to); });
    });
    GameEngine::getInstance()->setSaveObserver([this](const std::string& path) {
        // Only the last part of the path is recorded, so "/tmp/run/a.dat" gives "a.dat" and the
        // line does not depend on the folder.
        const std::string file = std::filesystem::path(path).filename().string();
        write("save", [&](Trace::Writer& w) { w.Key("file"), w.String(file.c_str()); });
    });
    director->getEventDispatcher()->setCustomEventObserver([this](const std::string& name, void* userData) {
        // Every custom event of the game carries text or nothing.
        const char* text = static_cast<const char*>(userData);
        // Missing text is written as null and the key kept, so a reader can tell it from empty
        // text.
        write("event", [&](Trace::Writer& w) {
            w.Key("name"), w.String(name.c_str());
            w.Key("data");
            text ? w.String(text) : w.Null();
        });
    });
    ScreenGate::setSettleObserver([this](const vt::Node* root, bool settled) {
        const std::string name = nodeClassName(root);
        write("screen", [&](Trace::Writer& w) {
            w.Key("name"), w.String(name.c_str()), w.Key("settled"), w.Bool(settled);
        });
    });
}

void WindowTrace::key(const std::string& name, bool down) {
    write("key",
          [&](Trace::Writer& w) { w.Key("key"), w.String(name.c_str()), w.Key("down"), w.Bool(down); });
}

void WindowTrace::window(int width, int height, bool fullScreen) {
    write("window", [&](Trace::Writer& w) {
        w.Key("width"), w.Int(width), w.Key("height"), w.Int(height), w.Key("fullScreen"), w.Bool(fullScreen);
    });
}

void WindowTrace::detach() {
    if (!audio_)
        return;
    Director* director = Director::getInstance();
    director->setSceneChangeObserver({});
    // Without a dispatcher there is nothing to clear here, and the remaining hooks still have to
    // go.
    if (vt::EventDispatcher* events = director->getEventDispatcher())
        events->setCustomEventObserver({});
    GameEngine::getInstance()->setStateObserver({});
    GameEngine::getInstance()->setSaveObserver({});
    ScreenGate::setSettleObserver({});
    // The old engine returns only if the wrapper is still the installed one; an engine set since
    // then stays in place.
    if (AudioEngine::getInstance() == audio_.get())
        AudioEngine::setInstance(played_);
    // Destroyed only once it is no longer the installed engine. The null pointer lets attach() run
    // again.
    audio_.reset();
    trace_.flush();
}
