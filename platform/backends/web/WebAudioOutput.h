#pragma once
// WebAudioOutput: what WebAudioEngine needs of the browser's Web Audio, one call per operation,
// so the engine's bookkeeping runs (and is tested) without a browser. BrowserAudioOutput is the
// page's; tests use a fake.
//
// Sounds are numbered by the engine; an effect is known by the engine's id. Decoding is
// asynchronous: `decode` returns at once and the answer comes through the events. The context
// starts suspended in a browser and runs after the player's first gesture.
// Main thread.
#include <functional>
#include <string>

namespace vt {

class WebAudioOutput {
public:
    struct Events {
        std::function<void(int sound, bool decoded)> decodeEnded;
        std::function<void()> running;     // the context runs (again): sound can be heard
        std::function<void()> musicEnded;  // a music played once reached its end
    };

    virtual ~WebAudioOutput() = default;
    void setEvents(Events events) { events_ = std::move(events); }

    // Whether the context runs; until then nothing started would be heard.
    virtual bool isRunning() const = 0;
    // Decodes the whole file at `path` as sound `sound`; decodeEnded follows, later.
    virtual void decode(int sound, const std::string& path) = 0;

    // Starts a decoded sound as effect `id`: pitch 0.5 .. 2, pan -1 .. 1, gain 0 .. 1.
    virtual void startEffect(unsigned id, int sound, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;

    // One music at a time: starting one replaces the last from its beginning.
    virtual void startMusic(int sound, bool loop) = 0;
    virtual void stopMusic() = 0;
    // Pause keeps the place; resume goes on from it.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;

protected:
    Events events_;
};

}  // namespace vt
