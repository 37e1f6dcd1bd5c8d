#pragma once
// TestMode: the functions a test script on the page calls (window.vantrel, web/README.md) to
// drive the game frame by frame: launch, step, touch, read the engine's state, the trace and a
// screenshot. Each answer that is more than a number is JSON text, valid until the next call.
// Not owned: the runtime and the trace must outlive it. Main thread only; one at a time.
#include <string>

#include "WindowTrace.h"

namespace vt {
class BrowserRuntime;
}

class TestMode {
public:
    // The trace's file in the page's memory, which the page's script reads.
    static constexpr const char* TRACE_FILE = "/tmp/vantrel-trace.jsonl";
    static constexpr const char* SCREENSHOT_FILE = "/tmp/vantrel-screenshot.png";

    TestMode(vt::BrowserRuntime& runtime, WindowTrace& trace);
    ~TestMode();
    TestMode(const TestMode&) = delete;
    TestMode& operator=(const TestMode&) = delete;

    // The page's script may call in from now on (window.vantrel.ready resolves).
    void announceReady();

    static TestMode* active() { return active_; }
    bool launch();
    unsigned step(unsigned frames);
    // `phase` 0 began, 1 moved, 2 ended, 3 cancelled; CSS pixels from the canvas's top-left.
    const std::string& touch(int phase, float cssX, float cssY);
    const std::string& state();
    const std::string& geometry();
    // The current frame as a PNG at SCREENSHOT_FILE; false (logged) when it could not be made.
    bool screenshot();
    void setShown(bool shown);

private:
    static TestMode* active_;
    vt::BrowserRuntime& runtime_;
    WindowTrace& trace_;
    std::string answer_;
};
