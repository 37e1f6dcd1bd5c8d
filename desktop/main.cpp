// vantrel: the desktop game, or with --headless the scripted driver that tests and tools use.
#include <cstdio>
#include <memory>
#include <utility>

#include "CommandLine.h"
#include "HeadlessDriver.h"
#include "RuntimeSetup.h"
#include "TracedGame.h"
#include "WindowTrace.h"
#include "app/ExitSequence.h"
#include "base/Version.h"
#include "java/DesktopHost.h"

#ifdef VANTREL_HAVE_SDL
#include <SDL2/SDL.h>

#include "backends/sdl/OffscreenGL.h"
#include "backends/sdl/SdlRuntime.h"

namespace {
// Screenshots of headless runs come from the same GL renderer as the window, drawn offscreen.
class OffscreenScreenshots : public HeadlessDriver::Screenshots {
public:
    explicit OffscreenScreenshots(std::unique_ptr<vt::OffscreenGL> gl) : gl_(std::move(gl)) {}
    vt::Renderer& renderer() override { return gl_->renderer(); }
    bool save(const std::string& path) override { return gl_->saveScreenshot(path); }

private:
    // Owns the GL side, so the reference renderer() gives out is good only while this object
    // lives.
    std::unique_ptr<vt::OffscreenGL> gl_;
};

// Gives null when the offscreen GL cannot be created, leaving the caller to cope without
// screenshots.
std::unique_ptr<HeadlessDriver::Screenshots> makeScreenshots(float width, float height) {
    auto gl = vt::OffscreenGL::create(vt::Size(width, height));
    if (!gl)
        return nullptr;
    return std::make_unique<OffscreenScreenshots>(std::move(gl));
}
}  // namespace
#endif

namespace {
int runHeadless(const CommandLine& options) {
#ifdef VANTREL_HAVE_SDL
    HeadlessDriver driver(options, makeScreenshots);
#else
    HeadlessDriver driver(options);
#endif
    // The exit code is held so that beforeTeardown runs after the run has ended but while the
    // driver still exists; the driver is destroyed on return.
    const int code = driver.run();
    vt::ExitSequence::beforeTeardown();
    return code;
}

#ifdef VANTREL_HAVE_SDL
int runWindowed(const CommandLine& options) {
    WindowTrace trace;
    // Opened before prepareRuntime, so a trace path that cannot be written ends the run before any
    // folder is created or engine setting changed.
    if (!options.trace.empty() && !trace.open(options.trace)) {
        std::fprintf(stderr, "vantrel: cannot write the trace %s\n", options.trace.c_str());
        return 2;
    }
    if (!prepareRuntime(options))
        return 2;
    // Share puts its text on the desktop's clipboard.
    vt::DesktopHost::getInstance().setClipboard(
        [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    // Declared after the trace it is given, so it is destroyed before it.
    TracedGame app(trace);
    const vt::Size frame(options.frameWidth, options.frameHeight);
    vt::SdlRuntime::Observer observer;
    // Without a trace both callbacks stay empty. With one they hold a reference to the local
    // `trace`, which lives until vt::runWindowed has returned.
    if (!options.trace.empty()) {
        observer.key = [&trace](const char* key, bool down) { trace.key(key, down); };
        observer.window = [&trace](int width, int height, bool fullScreen) {
            trace.window(width, height, fullScreen);
        };
    }
    return vt::runWindowed(
        app, frame,
        [&trace] {
            // The runtime's audio engine goes with it: the trace lets go of it first.
            trace.detach();
            // Passed in as a callback because this must happen while the runtime is still there;
            // after vt::runWindowed returns it would be too late.
            vt::ExitSequence::beforeTeardown();
        },
        std::move(observer));
}
#endif
}  // namespace

// A command line that cannot be parsed exits with 2 and prints the usage to stderr; help and
// version exit with 0 and print to stdout, before anything of the game is set up.
int main(int argc, char** argv) {
    std::string error;
    auto options = CommandLine::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "vantrel: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    // Tested before the version, so asking for both prints only the usage.
    if (options->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vantrel %s\n", vt::buildVersion());
        return 0;
    }
#ifdef VANTREL_HAVE_SDL
    if (!options->headless)
        return runWindowed(*options);
#else
    // A build without SDL only warns here and goes on to the headless run below, so a missing
    // --headless does not fail.
    if (!options->headless)
        std::fputs("vantrel: built without a window; running headless\n", stderr);
#endif
    return runHeadless(*options);
}
