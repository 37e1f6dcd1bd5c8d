#pragma once
// HeadlessDriver: runs the real game with no window and no sound device, frame by frame as fast
// as the CPU allows, driven by a script and writing a trace (see Script.h and Trace.h). Tests,
// soak runs and benchmarks use it; `vantrel --headless` is this.
#include <functional>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "InvariantChecker.h"
#include "Script.h"
#include "Trace.h"

namespace vt {
class HeadlessRuntime;
class Renderer;
}  // namespace vt

class GameApplication;

class HeadlessDriver {
public:
    // Draws frames for screenshots; made only when a script asks for one. Returns null when no
    // GL context can be had (screenshots are then refused with a log line).
    struct Screenshots {
        virtual ~Screenshots() = default;
        virtual vt::Renderer& renderer() = 0;
        virtual bool save(const std::string& path) = 0;
    };
    using ScreenshotFactory = std::function<std::unique_ptr<Screenshots>(float width, float height)>;

    explicit HeadlessDriver(CommandLine options, ScreenshotFactory screenshots = {});
    ~HeadlessDriver();

    // Runs start-up, the script, then --monkey and --autoplay (or --frames alone). Returns the
    // process exit code: 0, 2 when the options or the script could not be used, 3 when an
    // invariant broke, 4 when the autoplayer got stuck.
    int run();

    // Frame of the trace: 0 during start-up, N during the N-th stepped frame.
    unsigned currentFrame() const { return currentFrame_; }

    // Called after start-up and after every stepped frame (tests check invariants there).
    void setFrameObserver(std::function<void(unsigned frame)> observer) {
        frameObserver_ = std::move(observer);
    }

private:
    bool prepareFiles();
    void installObservers();
    void removeObservers();
    bool execute(const ScriptCommand& command);
    bool stepFrames(long count);
    void touch(const ScriptCommand& command);
    void drag(const ScriptCommand& command);
    void screenshot(const std::string& path);
    bool frameLimitReached() const;
    // Runs after start-up and every frame; false when an invariant broke (the run stops).
    bool afterFrame();
    // --monkey, then --autoplay, after the script; false when the autoplayer got stuck.
    bool playUnattended();

    CommandLine options_;
    ScreenshotFactory screenshotFactory_;
    std::unique_ptr<Screenshots> screenshots_;
    Trace trace_;
    std::unique_ptr<GameApplication> app_;
    std::unique_ptr<vt::HeadlessRuntime> runtime_;
    std::function<void(unsigned)> frameObserver_;
    InvariantChecker invariants_;
    std::string brokenInvariant_;
    unsigned currentFrame_ = 0;
    bool quit_ = false;
    bool scriptRefused_ = false;  // a line named no host callback: the run ends with code 2
};
