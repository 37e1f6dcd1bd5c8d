#pragma once
// WindowTrace: the trace of a windowed run (--trace FILE). The headless trace's lines for
// scenes, states, saves, custom events, sound effects and music, each on disk as soon as it
// happens, so that tests driving the real window wait for what the game did, not for a time.
// Lines of its own: `screen` (`name`: the class of a screen's root, `settled`: its controls came
// alive, or went dead), `key` (`key`: the key's name, `down`) once the runtime has handled a key,
// and `window` (`width`, `height` in points, `fullScreen`) once it has taken a new window shape.
//
// attach() at start-up, once the runtime's audio engine is installed: effects and music are
// seen by an engine that hands every call on to it. detach() before the runtime is torn down.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "Trace.h"

namespace vt {
class AudioEngine;
}

class WindowTrace {
public:
    WindowTrace();
    ~WindowTrace();
    WindowTrace(const WindowTrace&) = delete;
    WindowTrace& operator=(const WindowTrace&) = delete;

    // False when the file cannot be written.
    bool open(const std::string& path);
    // The frame each line names (default: the director's frames run).
    void setFrameSource(std::function<unsigned()> frame) { trace_.setFrameSource(std::move(frame)); }
    void attach();
    void detach();

    // What the window's runtime did (nothing without an open file).
    void key(const std::string& name, bool down);
    void window(int width, int height, bool fullScreen);

private:
    class TracedAudio;

    void write(const char* type, const Trace::Fields& fields = {});

    Trace trace_;
    std::unique_ptr<TracedAudio> audio_;
    vt::AudioEngine* played_ = nullptr;
};
