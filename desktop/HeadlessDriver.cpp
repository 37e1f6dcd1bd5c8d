/*
 * Plays the game without a window: options and a script go in; a trace, pictures and an exit code
 * come out. run() prepares the files, launches the runtime with observers attached, carries out
 * the script, then lets the unattended players or a plain frame count finish the run. The frames
 * they step pass through stepFrames(), whose afterFrame() calls the frame observer, checks
 * invariants and flushes the trace. The observers capture this driver and write to the shared
 * trace, so they must come off before it goes. quit_, scriptRefused_ and brokenInvariant_ stop the
 * run, and the last two also decide its exit code.
 */
#include "HeadlessDriver.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AutoPlayer.h"
#include "EngineDump.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "Monkey.h"
#include "RuntimeSetup.h"
#include "SceneName.h"
#include "ScreenNotice.h"
#include "UrlLauncher.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "bridge/HostCallbacks.h"
#include "event/EventDispatcher.h"
#include "java/DesktopHost.h"
#include "java/JavaCaller.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"

using namespace vt;

namespace {
// One finger serves the whole script: a Down, its Moves and its Up belong together only because
// they share this id.
constexpr int kTouchId = 1;
}  // namespace

HeadlessDriver::HeadlessDriver(CommandLine options, ScreenshotFactory screenshots)
    : options_(std::move(options)), screenshotFactory_(std::move(screenshots)) {}

HeadlessDriver::~HeadlessDriver() {
    // run() clears these at its end; this covers a driver destroyed without getting that far,
    // perhaps with no runtime_ at all.
    removeObservers();
    // The host outlives the driver: a later notice must not reach this one's trace.
    DesktopHost::getInstance().setNotice({});
    // The runtime was built on *app_, so it goes first, and both go while trace_ and the
    // screenshot renderer still exist.
    runtime_.reset();
    app_.reset();
}

int HeadlessDriver::run() {
    if (!options_.trace.empty() && !trace_.open(options_.trace)) {
        log("vantrel: cannot write the trace %s", options_.trace.c_str());
        return 2;
    }
    trace_.setFrameSource([this] { return currentFrame_; });
    // The sink captures this, so each return from here on clears it first; a later log() would
    // otherwise call into a driver that may be gone.
    Log::setSink([this](const std::string& line) {
        trace_.write("log", [&](Trace::Writer& w) { w.Key("text"), w.String(line.c_str()); });
    });

    Script script;
    if (!options_.script.empty()) {
        std::ifstream in(options_.script, std::ios::binary);
        if (!in) {
            log("vantrel: cannot read the script %s", options_.script.c_str());
            Log::setSink({});
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = Script::parse(text.str());
        for (const std::string& error : script.errors) log("script: %s", error.c_str());
        // A script with a line it cannot follow would test something else than its author meant.
        if (!script.errors.empty()) {
            Log::setSink({});
            return 2;
        }
    }

    if (!prepareFiles()) {
        Log::setSink({});
        return 2;
    }

    // Start-up is frame 0.
    app_ = std::make_unique<GameApplication>();
    Size frame(options_.frameWidth, options_.frameHeight);
    bool wantsScreenshots = false;
    for (const ScriptCommand& c : script.commands)
        wantsScreenshots |= c.kind == ScriptCommand::Kind::Screenshot;
    runtime_ = std::make_unique<HeadlessRuntime>(*app_, frame);
    // The observers go in between construction and launch: they need the runtime's audio engine,
    // and put in after launch() they would miss what start-up does.
    installObservers();
    runtime_->launch();
    if (wantsScreenshots && screenshotFactory_) {
        // The first scene's pictures decode on a worker while the GL context is made.
        TextureCache::getInstance()->startDecodingAhead();
        screenshots_ = screenshotFactory_(frame.width, frame.height);
        TextureCache::getInstance()->finishDecodingAhead(screenshots_ != nullptr);
        if (screenshots_)
            runtime_->setRenderer(&screenshots_->renderer());
    }
    afterFrame();

    for (const ScriptCommand& command : script.commands) {
        // Drag reports only quit_, so a frame limit or broken invariant met inside it is caught
        // here. With --frames 100 and two commands of 60 frames, the second stops after 40.
        if (quit_ || frameLimitReached() || !brokenInvariant_.empty())
            break;
        if (!execute(command))
            break;
    }
    // A refused script makes this false, which alone would open the frames-only branch below;
    // hence the second scriptRefused_ test there.
    bool unattended = (options_.monkey || options_.autoplay) && !scriptRefused_;
    bool stuck = false;
    if (unattended && !quit_ && brokenInvariant_.empty())
        stuck = !playUnattended();
    // Without a script the run lasts --frames frames.
    if (!unattended && !quit_ && !scriptRefused_ && brokenInvariant_.empty() && options_.frames)
        stepFrames(*options_.frames - static_cast<long>(runtime_->getFrameNumber()));

    // The last saves reach the disk, and their results the trace.
    FileWriter::getInstance()->flush();
    trace_.flush();
    removeObservers();
    Log::setSink({});
    // The order sets the precedence: an invariant that broke during unattended play gives 3,
    // whatever the autoplayer reported.
    if (scriptRefused_)
        return 2;
    if (!brokenInvariant_.empty())
        return 3;
    return stuck ? 4 : 0;
}

bool HeadlessDriver::playUnattended() {
    const auto started = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    const std::uint64_t seed = options_.seed.value_or(1);
    // Both players advance the game through this, so the frame limit, the checks and the frame
    // numbers hold for them as for a script. False means that no further frame should be asked
    // for.
    auto step = [this] { return stepFrames(1); };
    if (options_.monkey) {
        Monkey monkey(*runtime_, seed, step,
                      options_.monkeyAll ? Monkey::Mode::Everything : Monkey::Mode::Recorded);
        monkey.run(*options_.monkey);
        std::printf(
            "monkey: events %ld, frames %ld, seconds %.2f, button taps %ld, transitions %ld, keys %ld\n",
            monkey.eventsSent(), monkey.framesStepped(), seconds(), monkey.buttonTaps(),
            monkey.transitionsSeen(), monkey.keysPressed());
        std::fflush(stdout);
    }
    // True here means "not stuck": a monkey run cut short by the frame limit, a quit or a broken
    // invariant must not come out as exit code 4.
    if (!options_.autoplay || quit_ || !brokenInvariant_.empty())
        return true;
    AutoPlayer player(*runtime_, seed, step);
    player.setGameObserver([this](long game, int score, int best) {
        trace_.write("game", [&](Trace::Writer& w) {
            w.Key("game"), w.Int64(game), w.Key("score"), w.Int(score), w.Key("best"), w.Int(best);
        });
    });
    const AutoPlayer::Outcome outcome = player.play(options_.games);
    const long games = player.gamesPlayed();
    std::printf("autoplay: games %ld, mean score %.1f, best score %d, frames %ld, seconds %.2f\n", games,
                games ? static_cast<double>(player.totalScore()) / static_cast<double>(games) : 0.0,
                player.bestScore(), player.framesStepped(), seconds());
    std::fflush(stdout);
    if (player.misses())
        log("autoplay: %ld gestures did not go as planned", player.misses());
    return outcome != AutoPlayer::Outcome::Stuck;
}

bool HeadlessDriver::afterFrame() {
    if (frameObserver_)
        frameObserver_(currentFrame_);
    // Once something is broken no further check runs, so the first message is the one kept, and it
    // is logged once.
    if (options_.checkInvariants && brokenInvariant_.empty()) {
        brokenInvariant_ = invariants_.check();
        if (!brokenInvariant_.empty())
            log("invariant broken in frame %u: %s", currentFrame_, brokenInvariant_.c_str());
    }
    // Kill tests read the trace of a run that never reaches its end.
    trace_.flush();
    return brokenInvariant_.empty();
}

bool HeadlessDriver::prepareFiles() {
    if (!prepareRuntime(options_))
        return false;
    // A scripted press of the rate button must not open a browser on the machine running it.
    UrlLauncher::setProgram("");
    // What the player would read on screen goes into the trace too; a headless run has no clipboard.
    DesktopHost::getInstance().setNotice([this](const std::string& text) {
        trace_.write("notice", [&](Trace::Writer& w) { w.Key("text"), w.String(text.c_str()); });
        ScreenNotice::show(text);
    });
    return true;
}

// Each callback captures this and turns what it is told into trace records. Most of the sources
// are process-wide and keep their callback until it is replaced, so everything set here has a
// clearing line in removeObservers(); a new observer needs both.
void HeadlessDriver::installObservers() {
    Director::getInstance()->setSceneChangeObserver([this](Scene* scene) {
        std::string name = sceneName(scene);
        trace_.write("scene", [&](Trace::Writer& w) { w.Key("name"), w.String(name.c_str()); });
    });
    GameEngine::getInstance()->setStateObserver([this](int from, int to) {
        trace_.write("state", [&](Trace::Writer& w) { w.Key("from"), w.Int(from), w.Key("to"), w.Int(to); });
    });
    GameEngine::getInstance()->setSaveObserver([this](const std::string& path) {
        std::string file = std::filesystem::path(path).filename().string();
        trace_.write("save", [&](Trace::Writer& w) { w.Key("file"), w.String(file.c_str()); });
        // Every saved game must load again: checked as it is written. The save was handed to
        // the writer; it is checked once on disk, unless the disk refused it (play goes on then).
        if (options_.checkInvariants && brokenInvariant_.empty()) {
            FileWriter::getInstance()->flush();
            if (!FileUtils::getInstance()->isWriteFailing(path))
                brokenInvariant_ = invariants_.checkSavedGame(path);
            // Logged here because afterFrame() will find brokenInvariant_ already set and skip its
            // own check and log line. It still returns false, which stops the run.
            if (!brokenInvariant_.empty())
                log("invariant broken in frame %u: %s", currentFrame_, brokenInvariant_.c_str());
        }
    });
    Director::getInstance()->getEventDispatcher()->setCustomEventObserver(
        [this](const std::string& name, void* userData) {
            // Every custom event of the game carries text or nothing.
            const char* text = static_cast<const char*>(userData);
            trace_.write("event", [&](Trace::Writer& w) {
                w.Key("name"), w.String(name.c_str());
                w.Key("data");
                text ? w.String(text) : w.Null();
            });
        });
    runtime_->getAudio().setObserver([this](const RecordingAudioEngine::Request& r) {
        using Kind = RecordingAudioEngine::Request::Kind;
        if (r.kind == Kind::PLAY_EFFECT) {
            trace_.write("sound", [&](Trace::Writer& w) {
                w.Key("file"), w.String(r.file.data(), static_cast<rapidjson::SizeType>(r.file.size()));
                w.Key("loop"), w.Bool(r.loop);
            });
        } else if (r.kind == Kind::STOP_ALL_EFFECTS) {
            trace_.write("stop_effects");
        } else if (const char* op = RecordingAudioEngine::musicOp(r.kind)) {
            // Request kinds for which musicOp() gives null do not get here and leave no record.
            // The file is added only when the request names one.
            trace_.write("music", [&](Trace::Writer& w) {
                w.Key("op"), w.String(op);
                if (!r.file.empty())
                    w.Key("file"), w.String(r.file.data(), static_cast<rapidjson::SizeType>(r.file.size()));
            });
        }
    });
    JavaCaller::setObserver([this](const JavaCall& call) {
        std::string args = call.argsJson();
        trace_.write("host", [&](Trace::Writer& w) {
            w.Key("method"), w.String(call.method.c_str());
            // The arguments are JSON text already: written raw they become an array in the record,
            // where String() would quote and escape them.
            w.Key("args"), w.RawValue(args.c_str(), args.size(), rapidjson::kArrayType);
        });
    });
    HttpClient::getInstance()->setRequestObserver([this](const HttpRequest& request) {
        trace_.write("http", [&](Trace::Writer& w) { w.Key("url"), w.String(request.getUrl().c_str()); });
    });
}

void HeadlessDriver::removeObservers() {
    Director::getInstance()->setSceneChangeObserver({});
    if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
        d->setCustomEventObserver({});
    GameEngine::getInstance()->setStateObserver({});
    GameEngine::getInstance()->setSaveObserver({});
    JavaCaller::setObserver({});
    HttpClient::getInstance()->setRequestObserver({});
    if (runtime_)
        runtime_->getAudio().setObserver({});
}

// The limit covers the run as a whole: script, monkey and autoplayer draw on the same count.
// Without --frames it is never reached.
bool HeadlessDriver::frameLimitReached() const {
    return options_.frames && static_cast<long>(runtime_->getFrameNumber()) >= *options_.frames;
}

// False means the run should stop: the limit was reached, an invariant broke or the application
// ended. Only the last sets quit_, so a caller that needs the reason looks at the members. A count
// of zero or less steps nothing and returns true.
bool HeadlessDriver::stepFrames(long count) {
    for (long i = 0; i < count; ++i) {
        if (frameLimitReached())
            return false;
        // Set before the step, so that records written during it carry its number: with 4 frames
        // done, the next is traced as 5.
        currentFrame_ = runtime_->getFrameNumber() + 1;
        bool running = runtime_->stepFrame();
        // Comes before the test of running, so the frame that ends the game is still checked and
        // flushed.
        if (!afterFrame())
            return false;
        if (!running) {
            quit_ = true;
            return false;
        }
    }
    return true;
}

bool HeadlessDriver::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Frames:
            return stepFrames(c.count);
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
            touch(c);
            return true;
        case Kind::Drag:
            drag(c);
            return !quit_;
        case Kind::Background:
            runtime_->enterBackground();
            return true;
        case Kind::Foreground:
            runtime_->enterForeground();
            HostCallbacks::foreground();
            return true;
        case Kind::Host:
            if (HostCallbacks::run(c.text))
                return true;
            log("script: line %d: no host callback named %s", c.line, c.text.c_str());
            scriptRefused_ = true;
            return false;
        case Kind::Key: {
            // Pressed and let go within the frame, as a quick tap of the key.
            auto key = static_cast<EventKeyboard::KeyCode>(c.count);
            EventKeyboard press(key, true, false, c.shift), release(key, false, false, c.shift);
            Director::getInstance()->getEventDispatcher()->dispatchEvent(&press);
            Director::getInstance()->getEventDispatcher()->dispatchEvent(&release);
            return true;
        }
        case Kind::Dump:
            // The saves made so far are on disk and in the trace before the state they saved: a
            // script that ends the game at a dump finds that state when it starts again.
            FileWriter::getInstance()->flush();
            trace_.write("dump", writeEngineDump);
            return true;
        case Kind::Screenshot:
            screenshot(c.text);
            return true;
        case Kind::Quit:
            quit_ = true;
            return false;
    }
    return true;
}

void HeadlessDriver::touch(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    // Script coordinates are relative to the visible area; the view's design space may start
    // elsewhere on wide or tall frames.
    Vec2 p = Vec2(c.x1, c.y1) + Director::getInstance()->getVisibleOrigin();
    switch (c.kind) {
        case Kind::Down:
            runtime_->touchDown(kTouchId, p);
            break;
        case Kind::Move:
            runtime_->touchMove(kTouchId, p);
            break;
        case Kind::Up:
            runtime_->touchUp(kTouchId, p);
            break;
        case Kind::Cancel:
            runtime_->touchCancel(kTouchId, p);
            break;
        default:
            break;
    }
}

void HeadlessDriver::drag(const ScriptCommand& c) {
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Vec2 from = Vec2(c.x1, c.y1) + origin, to = Vec2(c.x2, c.y2) + origin;
    runtime_->touchDown(kTouchId, from);
    // A count of zero or less still makes one step, so the finger reaches its target before it
    // lifts.
    long steps = std::max(1L, c.count);
    for (long i = 1; i <= steps; ++i) {
        // When stepping stops the finger is not lifted, since the run is ending too.
        if (!stepFrames(1))
            return;
        // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move goes to the end point and the
        // lift adds no jump.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        runtime_->touchMove(kTouchId, from + (to - from) * t);
    }
    runtime_->touchUp(kTouchId, to);
}

void HeadlessDriver::screenshot(const std::string& path) {
    // A missing context costs the picture and not the run: the command is logged and the script
    // goes on.
    if (!screenshots_) {
        log("screenshot: no GL context here; %s not written", path.c_str());
        return;
    }
    // The picture is the frame drawn last, the state after the last stepped frame.
    if (!screenshots_->save(path))
        log("screenshot: could not write %s", path.c_str());
}
