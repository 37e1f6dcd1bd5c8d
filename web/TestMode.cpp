/*
 * Exported C functions let a script on the page drive the game through one registered object,
 * which passes the work on to the browser runtime. The constructor registers that object in a
 * static pointer, and the exported functions that need it look it up there on every call.
 * Launching comes first: stepping, reading the state and taking a screenshot are refused before
 * it, while touches and geometry are not checked. The text answers share one string member, so
 * each one replaces the last.
 */
#include "TestMode.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "EngineDump.h"
#include "backends/gles2/GLScreenshot.h"
#include "backends/web/WebSaveStore.h"
#include "backends/web/browser/BrowserRuntime.h"
#include "base/Log.h"

TestMode* TestMode::active_ = nullptr;

// The object built last becomes the active one, replacing an earlier one without a check.
TestMode::TestMode(vt::BrowserRuntime& runtime, WindowTrace& trace) : runtime_(runtime), trace_(trace) {
    active_ = this;
}

TestMode::~TestMode() {
    // An older object destroyed after a newer one has registered must not clear the newer one's
    // pointer.
    if (active_ == this)
        active_ = nullptr;
}

void TestMode::announceReady() {
    // TRACE_FILE crosses over as an address in $0, which UTF8ToString turns into a JavaScript
    // string. A page without the hook is simply not told.
    EM_ASM(
        {
            if (Module.vantrelTestReady)
                Module.vantrelTestReady(UTF8ToString($0));
        },
        TRACE_FILE);
}

bool TestMode::launch() {
    // A repeated launch counts as success and returns before the trace is opened again.
    if (runtime_.isLaunched()) {
        vt::log("test mode: the game is already launched");
        return true;
    }
    // The trace is set up before the runtime launches; failing to open it is logged but does not
    // stop the launch.
    if (!trace_.open(TRACE_FILE))
        vt::log("test mode: no trace at %s", TRACE_FILE);
    trace_.setFrameSource([this] { return runtime_.getFrameNumber(); });
    return runtime_.launch();
}

unsigned TestMode::step(unsigned frames) {
    if (!runtime_.isLaunched()) {
        vt::log("test mode: frames before launch() are not run");
        return 0;
    }
    return runtime_.stepFrames(frames);
}

const std::string& TestMode::touch(int phase, float cssX, float cssY) {
    using Phase = vt::CanvasInput::Phase;
    const Phase phases[] = {Phase::BEGAN, Phase::MOVED, Phase::ENDED, Phase::CANCELLED};
    // The range check must precede the array lookup below, where the number is the index: 2 picks
    // ENDED.
    if (phase < 0 || phase > 3) {
        vt::log("test mode: touch phase %d is none of began, moved, ended, cancelled", phase);
        answer_ = "null";
        return answer_;
    }
    const vt::Vec2 at = runtime_.getInput().pointer(phases[phase], 0, true, cssX, cssY);
    rapidjson::StringBuffer text;
    Trace::Writer w(text);
    w.StartObject();
    w.Key("x"), w.Double(at.x), w.Key("y"), w.Double(at.y);
    w.EndObject();
    // The buffer dies on return, so its text is copied into the member whose c_str() the exported
    // function hands out.
    answer_ = text.GetString();
    return answer_;
}

const std::string& TestMode::state() {
    if (!runtime_.isLaunched()) {
        answer_ = "null";
        return answer_;
    }
    rapidjson::StringBuffer text;
    Trace::Writer w(text);
    w.StartObject();
    w.Key("frame"), w.Uint(runtime_.getFrameNumber());
    // Called while the object is open, so the dump's members land beside "frame".
    writeEngineDump(w);
    w.EndObject();
    answer_ = text.GetString();
    return answer_;
}

const std::string& TestMode::geometry() {
    const vt::PointerMapping& mapping = runtime_.getMapping();
    const vt::Letterbox& box = mapping.letterbox();
    const vt::Size frame = runtime_.getFramePixels();
    rapidjson::StringBuffer text;
    Trace::Writer w(text);
    // Adds one named member to the open object: size("css", 800, 600) writes "css" holding width
    // 800 and height 600.
    auto size = [&w](const char* key, double width, double height) {
        w.Key(key), w.StartObject();
        w.Key("width"), w.Double(width), w.Key("height"), w.Double(height);
        w.EndObject();
    };
    w.StartObject();
    size("frame", frame.width, frame.height);
    size("css", mapping.pointsWidth(), mapping.pointsHeight());
    size("pixels", mapping.drawableWidth(), mapping.drawableHeight());
    w.Key("picture"), w.StartObject();
    w.Key("x"), w.Int(box.x()), w.Key("y"), w.Int(box.y());
    w.Key("width"), w.Int(box.width()), w.Key("height"), w.Int(box.height());
    w.EndObject();
    w.EndObject();
    answer_ = text.GetString();
    return answer_;
}

bool TestMode::screenshot() {
    if (!runtime_.isLaunched()) {
        vt::log("test mode: no screenshot before launch()");
        return false;
    }
    const vt::Size frame = runtime_.getFramePixels();
    const std::vector<std::uint8_t> pixels = runtime_.readFrame();
    // An empty read-back gives false without touching the PNG file.
    return !pixels.empty() &&
           vt::GLScreenshot::writePng(SCREENSHOT_FILE, pixels, int(frame.width), int(frame.height));
}

void TestMode::setShown(bool shown) {
    if (shown)
        runtime_.enterForeground();
    else
        runtime_.enterBackground();
}

// What window.vantrel calls (web/page.js); each answers as if the game were not launched when
// the page is not in test mode.
extern "C" {

EMSCRIPTEN_KEEPALIVE int vantrel_test_launch() {
    return TestMode::active() && TestMode::active()->launch();
}

EMSCRIPTEN_KEEPALIVE int vantrel_test_step(int frames) {
    // Testing the sign before the cast matters: -1 as unsigned would ask for 4294967295 frames.
    return TestMode::active() && frames > 0 ? int(TestMode::active()->step(unsigned(frames))) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_test_touch(int phase, double x, double y) {
    return TestMode::active() ? TestMode::active()->touch(phase, float(x), float(y)).c_str() : "null";
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_test_state() {
    return TestMode::active() ? TestMode::active()->state().c_str() : "null";
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_test_geometry() {
    return TestMode::active() ? TestMode::active()->geometry().c_str() : "null";
}

EMSCRIPTEN_KEEPALIVE const char* vantrel_test_screenshot() {
    return TestMode::active() && TestMode::active()->screenshot() ? TestMode::SCREENSHOT_FILE : "";
}

EMSCRIPTEN_KEEPALIVE void vantrel_test_set_shown(int shown) {
    if (TestMode::active())
        TestMode::active()->setShown(shown != 0);
}

// Asks the save store directly, so the answer does not depend on an active TestMode.
EMSCRIPTEN_KEEPALIVE int vantrel_test_saves_kept() {
    return vt::WebSaveStore::getInstance().isSynced();
}

}  // extern "C"
