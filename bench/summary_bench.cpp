// summary_bench: measures the real game as a player meets it and prints table rows, each with
// its goal.
//
//   summary_bench --renderer null   headless frames (null renderer), saves, the executable's start,
//                                   headless autoplay (frames a second, peak memory), the hint's
//                                   tray planner per call
//   summary_bench --planner         the tray planner's rows only
//   summary_bench --renderer gl     the same frames drawn by the GL ES 2 renderer offscreen
//                                   (SDL_VIDEODRIVER=offscreen), and the near-limit reference of
//                                   the frames at rest and dragging
//   summary_bench --renderer phone  the same frames through the phone runtime of libvantrel.so,
//                                   drawn into a host-made EGL pbuffer context (Mesa surfaceless)
//   summary_bench --renderer window the windowed executable at rest for 20 s (CPU, peak memory);
//                                   needs DISPLAY (start-up is startup_bench's)
//   summary_bench --data-on-disk    the headless four-line clear with the data folder on the disk
//                                   (the save at its end flushes to a real disk), nothing else
//   --saves-on-main-thread          with either: no background writer, every save writes, flushes
//                                   and renames on the main thread (to compare)
//
// The game starts as the executable starts it, restores a prepared game (rows 0-3 full but for
// column 0; the tray holds an upright four, a single cell and a square) and is driven by touches:
// idle Play (frames with the idle shine on and off apart), a long drag of the single cell over
// the board, and the drop of the four that clears four rows. Heap allocations are counted by the
// shared allocation counter; the bench's own records go into reserved room.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Block.h"
#include "BlockRatio.h"
#include "BlockUnit.h"
#include "CommandLine.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "PlannerTiming.h"
#include "RuntimeSetup.h"
#include "TallyRenderer.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "render/NullRenderer.h"
#include "render/Renderer.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"

#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
#include <GLES2/gl2.h>
#endif
#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
#include "NearLimitReference.h"
#endif
#ifdef VANTREL_HAVE_SDL
#include "backends/sdl/OffscreenGL.h"
#endif
#ifdef VANTREL_HAVE_PHONE
#include "EglPbuffer.h"
#include "audio/AudioEngine.h"
#include "backends/phone/PhoneRuntime.h"
#endif

namespace {

// --- clocks and statistics ------------------------------------------------------------------

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Samples {
    std::vector<double> ms;
    std::vector<double> mainThreadMs;
    std::vector<double> wallMs;
    std::vector<unsigned long> allocations;
    std::vector<std::size_t> drawCalls;
    // With a tally of the frames only, of the frames that were drawn.
    std::vector<std::size_t> quads;
    std::vector<double> areaPixels;
    std::vector<double> drawnMs;
    bool tallied = false;

    // Room for `n` samples, so that recording one never touches the heap.
    void reserve(std::size_t n) {
        ms.reserve(n);
        mainThreadMs.reserve(n);
        wallMs.reserve(n);
        allocations.reserve(n);
        drawCalls.reserve(n);
        quads.reserve(n);
        areaPixels.reserve(n);
        drawnMs.reserve(n);
    }
    bool full() const { return ms.size() == ms.capacity(); }

    double quantile(double q) const { return BlockRatio::quantile(ms, q); }
    double median() const { return quantile(0.5); }
    static double mean(const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    double meanQuads() const {
        double sum = 0;
        for (std::size_t q : quads) sum += static_cast<double>(q);
        return quads.empty() ? 0 : sum / static_cast<double>(quads.size());
    }
    static double median(const std::vector<double>& v) { return BlockRatio::quantile(v, 0.5); }
    double meanAllocations() const {
        double sum = 0;
        for (unsigned long a : allocations) sum += static_cast<double>(a);
        return allocations.empty() ? 0 : sum / static_cast<double>(allocations.size());
    }
    unsigned long maxAllocations() const {
        return allocations.empty() ? 0 : *std::max_element(allocations.begin(), allocations.end());
    }
    std::size_t medianDrawCalls() const {
        if (drawCalls.empty())
            return 0;
        std::vector<std::size_t> v = drawCalls;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::size_t maxDrawCalls() const {
        return drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end());
    }
};

// One line of the table; `goal` is what the measurement should reach on this machine.
void row(const std::string& what, const std::string& median, const std::string& p99,
         const std::string& allocs, const std::string& draws, const std::string& goal,
         const std::string& note) {
    std::printf("| %-46s | %11s | %10s | %12s | %10s | %-34s | %s\n", what.c_str(), median.c_str(),
                p99.c_str(), allocs.c_str(), draws.c_str(), goal.c_str(), note.c_str());
}
std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v < 1 ? "%.3f ms" : "%.1f ms", v);
    return b;
}
void frameRow(const std::string& what, const Samples& s, bool showDraws, const std::string& goal,
              const std::string& note) {
    char allocs[48];
    std::snprintf(allocs, sizeof allocs, "%.1f / %lu", s.meanAllocations(), s.maxAllocations());
    row(what, ms(s.quantile(0.5)), ms(s.quantile(0.99)), allocs,
        // The goal holds for every frame: the most beside the median.
        showDraws ? std::to_string(s.medianDrawCalls()) + " / " + std::to_string(s.maxDrawCalls()) : "-",
        goal,
        (note.empty() ? "" : note + ", ") + std::to_string(s.ms.size()) + (showDraws ? " frames" : " saves") +
            (s.tallied && s.drawnMs.size() < s.ms.size() ? " (" + std::to_string(s.drawnMs.size()) + " drawn)"
                                                         : "") +
            (s.mainThreadMs.empty() ? ""
                                    : ", main thread " + ms(Samples::median(s.mainThreadMs)) + ", wall " +
                                          ms(Samples::median(s.wallMs))));
}

// Frames per measured case (SUMMARY_BENCH_FRAMES overrides, for quick looks). The content
// folder is the default one unless SUMMARY_BENCH_RESOURCES names another (to try content changes).
int frameCount(bool gl) {
    const char* env = std::getenv("SUMMARY_BENCH_FRAMES");
    // The software rasteriser needs several milliseconds a frame: fewer GL frames.
    return env ? std::max(10, std::atoi(env)) : gl ? 240 : 600;
}

// GL frames at rest and dragging alternate with the near-limit reference in blocks of this many.
constexpr int kReferenceBlock = 20;

// Whole blocks: the ratio's last block pairs with a reference block like every other.
int blockedFrameCount(bool gl) {
    return (frameCount(gl) + kReferenceBlock - 1) / kReferenceBlock * kReferenceBlock;
}

// Told of each frame the game drew in a measured case, so that something else (the near-limit
// reference) can take its turn between the game's blocks of frames.
class GameFrameListener {
public:
    virtual ~GameFrameListener() = default;
    virtual void gameFrameDrawn(double ms, std::size_t quads, double areaPixels) = 0;
    // While true, the game's drawn frames only warm the driver up and are left out of its rows.
    virtual bool warmingUp() const { return false; }
};

// --- the game under test --------------------------------------------------------------------

bool savesOnMainThread = false;

const char* kPreparedGame = R"({"game":{"isNew":false,"isSaveGame":false,"mute":false,"_scoreBest":500,)"
                            R"("_score":100,"_scoreCurrent":100,"_level":0,"isOver":false},"blocks":[)"
                            R"({"index":0,"indexBlock":19,"color":4},{"index":1,"indexBlock":0,"color":2},)"
                            R"({"index":2,"indexBlock":9,"color":6}],"indexes":[INDEXES],"boards":[BOARDS]})";

std::string preparedGame() {
    std::ostringstream indexes, boards;
    bool firstCell = true;
    for (int i = 0; i < 64; ++i) {
        const int row = i / 8, column = i % 8;
        const bool full = row < 4 && column != 0;
        indexes << (i ? "," : "") << "{\"index\":" << i << ",\"value\":" << (full ? 1 : 0) << "}";
        if (full) {
            boards << (firstCell ? "" : ",") << "{\"row\":" << row << ",\"column\":" << column
                   << ",\"color\":" << 1 + (i % 7) << "}";
            firstCell = false;
        }
    }
    std::string doc = kPreparedGame;
    doc.replace(doc.find("INDEXES"), 7, indexes.str());
    doc.replace(doc.find("BOARDS"), 6, boards.str());
    return doc;
}

// Where the frames go: the headless runtime (null or offscreen GL renderer) or the phone runtime
// drawing into the context current on this thread.
enum class Runtime { Headless, Phone };

class Bench {
public:
    Bench(Runtime kind, vt::Renderer* renderer, const std::string& dataDir, bool finishGL)
        : finishGL_(finishGL), dataDir_(dataDir) {
        CommandLine options;
        options.dataDir = dataDir;
        if (const char* resources = std::getenv("SUMMARY_BENCH_RESOURCES"))
            options.resources = resources;
        options.seed = 7;
        if (!prepareRuntime(options))
            std::exit(2);
        if (savesOnMainThread)
            vt::FileWriter::getInstance()->stop();
        app_ = std::make_unique<GameApplication>();
        if (kind == Runtime::Headless) {
            runtime_ = std::make_unique<vt::HeadlessRuntime>(*app_, vt::Size(640, 1136), renderer);
            return;
        }
#ifdef VANTREL_HAVE_PHONE
        phone_ = std::make_unique<vt::PhoneRuntime>(*app_, vt::Size(640, 1136), nullptr);
        if (!phone_->surfaceCreated())
            std::exit(2);
#else
        std::exit(2);
#endif
    }
    ~Bench() {
        runtime_.reset();
#ifdef VANTREL_HAVE_PHONE
        phone_.reset();
#endif
        app_.reset();
    }

    // Start-up and the first frame; returns when that frame is drawn.
    void start() {
#ifdef VANTREL_HAVE_PHONE
        if (phone_)
            phone_->launch();
#endif
        if (runtime_)
            runtime_->launch();
        step();
    }

    // One frame of 1/60 s, as the headless driver steps them (the phone's nativeStepFrames).
    void step() {
#ifdef VANTREL_HAVE_PHONE
        if (phone_)
            phone_->stepFrames(1);
#endif
        if (runtime_)
            runtime_->stepFrame();
#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
        if (finishGL_)
            glFinish();  // the software rasteriser's work belongs to this frame
#endif
    }

    unsigned frameNumber() const {
#ifdef VANTREL_HAVE_PHONE
        if (phone_)
            return phone_->getFrameNumber();
#endif
        return runtime_->getFrameNumber();
    }
    // Touches in design units, as the headless runtime takes them; both runtimes share the view.
    static vt::GLView* view() {
        return vt::Director::getInstance()->getOpenGLView();
    }
    void touchDown(int id, vt::Vec2 at) {
        view()->handleTouchBeginDesign(id, at);
    }
    void touchMove(int id, vt::Vec2 at) {
        view()->handleTouchMoveDesign(id, at);
    }
    void touchUp(int id, vt::Vec2 at) {
        view()->handleTouchEndDesign(id, at);
    }
    void touchCancel(int id, vt::Vec2 at) {
        view()->handleTouchCancelDesign(id, at);
    }

    // One measured frame: CPU time of the whole process (the GL rasteriser runs on threads).
    // Every clock and counter is read before anything is recorded, so the recording (into
    // reserved room anyway) is never part of the frame.
    void measuredStep(Samples& into) {
        const std::size_t drawn0 = tally_ ? tally_->framesEnded() : 0;
        const std::uint64_t a0 = vt::AllocationCounter::total();
        const double t0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double m0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        const double w0 = seconds(CLOCK_MONOTONIC);
        step();
        const double t1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double m1 = seconds(CLOCK_THREAD_CPUTIME_ID);
        const double w1 = seconds(CLOCK_MONOTONIC);
        const std::uint64_t a1 = vt::AllocationCounter::total();
        into.mainThreadMs.push_back((m1 - m0) * 1000);
        into.wallMs.push_back((w1 - w0) * 1000);
        into.allocations.push_back(static_cast<unsigned long>(a1 - a0));
        into.ms.push_back((t1 - t0) * 1000);
        into.drawCalls.push_back(vt::Director::getInstance()->getRenderer()->drawCallsLastFrame());
        into.tallied = tally_ != nullptr;
        if (tally_ && tally_->framesEnded() != drawn0) {
            into.quads.push_back(tally_->lastQuads());
            into.areaPixels.push_back(tally_->lastAreaPixels());
            into.drawnMs.push_back(into.ms.back());
        }
        if (std::getenv("SUMMARY_BENCH_VERBOSE")) {
            std::fprintf(stderr, "frame %u: state %d, %lu allocations, %zu draw calls, %.3f ms\n",
                         frameNumber(), engine()->getGameState(), into.allocations.back(),
                         into.drawCalls.back(), into.ms.back());
        }
    }

    bool waitForPlay() {
        for (int i = 0; i < 600; ++i) {
            if (engine()->getGameState() == GameEngine::Play && engine()->layer && engine()->trayBlocks[0])
                return true;
            step();
        }
        return false;
    }

    // True while the idle shine runs over the board's cells.
    static bool shineOn() {
        for (const BlockUnit* cell : engine()->boardUnits) {
            if (cell && cell->getState() == BlockUnit::Wipe)
                return true;
        }
        return false;
    }

    // Idle Play frames, sorted by whether the shine was on, until each kind has `frames`; and
    // the heap allocations of each whole shine seen (from its first frame to its last), the
    // first one apart: it also loads what a shine shows the first time.
    struct Idle {
        Samples rest, shine;
        double firstBurstAllocations = NAN;
        std::vector<double> burstAllocations;  // the later ones
    };
    Idle idle(int frames, GameFrameListener* rest = nullptr) {
        Idle idle;
        idle.rest.reserve(frames);
        idle.shine.reserve(frames);
        idle.burstAllocations.reserve(64);
        Samples scratch;  // each frame, until it is known which kind it was
        scratch.reserve(1);
        bool wasOn = shineOn();
        double burst = 0;
        // A shine starts every 5 s (300 frames) and lasts 4 s, so rest frames come 60 a shine;
        // the cap only stops a game that never shines (or never rests).
        for (int i = 0; i < 6 * frames + 900 &&
                        (!idle.rest.full() || !idle.shine.full() || idle.burstAllocations.empty());
             ++i) {
            measuredStep(scratch);
            const bool on = shineOn();
            Samples& kind = on ? idle.shine : idle.rest;
            const bool drawnAtRest = rest && !on && !scratch.drawnMs.empty();
            const bool warming = drawnAtRest && rest->warmingUp();
            if (!kind.full() || warming) {
                if (!warming)
                    copyLast(scratch, kind);
                if (drawnAtRest)
                    rest->gameFrameDrawn(scratch.drawnMs.back(), scratch.quads.back(),
                                         scratch.areaPixels.back());
            }
            const double allocations = static_cast<double>(scratch.allocations.back());
            if (on)
                burst += allocations;
            if (wasOn && !on) {
                if (std::isnan(idle.firstBurstAllocations))
                    idle.firstBurstAllocations = burst;
                else if (idle.burstAllocations.size() < idle.burstAllocations.capacity())
                    idle.burstAllocations.push_back(burst);
            }
            if (!on)
                burst = 0;
            wasOn = on;
            clearSamples(scratch);
        }
        return idle;
    }

    // The single cell of slot 1 lifted and swept in circles over the board, then cancelled.
    Samples drag(int frames, GameFrameListener* listener = nullptr) {
        Samples s;
        s.reserve(frames);
        PlayCoreLayer* layer = engine()->layer;
        Block* piece = engine()->trayBlocks[1];
        const vt::Vec2 pick = layer->convertToWorldSpace(piece->getPosition());
        touchDown(1, pick);
        step();
        if (layer->dragBlock != piece) {
            std::fprintf(stderr, "summary_bench: the drag did not lift the piece\n");
            return s;
        }
        const vt::Vec2 centre = layer->convertToWorldSpace(engine()->cellCentre(4, 4));
        Samples scratch;  // each frame, until it is known whether it warmed the driver up
        scratch.reserve(1);
        for (int i = 0; !s.full() && i < 3 * frames; ++i) {
            const float a = static_cast<float>(i) * 0.05f;
            touchMove(1, centre + vt::Vec2(std::cos(a) * 220, std::sin(a) * 160 - 160));
            measuredStep(scratch);
            const bool drawn = listener && !scratch.drawnMs.empty();
            if (!(drawn && listener->warmingUp()))
                copyLast(scratch, s);
            if (drawn)
                listener->gameFrameDrawn(scratch.drawnMs.back(), scratch.quads.back(),
                                         scratch.areaPixels.back());
            clearSamples(scratch);
        }
        touchCancel(1, centre);
        for (int i = 0; i < 60; ++i) step();
        return s;
    }

    // The upright four of slot 0 dropped on column 0: four rows clear. Measured from the release
    // until the engine is back in Play.
    // What a clear's frames hold beyond their animation: the frame that saves the game at its end
    // (the game and the settings serialised and handed to the writer; its thread's write counts
    // too when it falls in a measured frame) and the sounds a headless run's audio engine records.
    struct ClearParts {
        unsigned long saveFrameAllocations = 0;
        std::size_t soundsRecorded = 0;
    };
    Samples clear(std::string& problem, ClearParts* parts = nullptr) {
        Samples s;
        s.reserve(900);
        PlayCoreLayer* layer = engine()->layer;
        Block* piece = engine()->trayBlocks[0];
        const vt::Rect& cell = engine()->boardRects[0];
        const vt::Size size = piece->touchRect.size;
        // The piece rides LIFT plus half a cell above the finger and aims with its lower-left cell.
        const vt::Vec2 aim(cell.getMidX() + layer->offsetX + size.width / 2 - 37.5f,
                           cell.getMidY() - (PlayCoreLayer::LIFT + 37.5f));
        const vt::Vec2 from = layer->convertToWorldSpace(piece->getPosition());
        const vt::Vec2 to = layer->convertToWorldSpace(aim);
        touchDown(1, from);
        step();
        for (int i = 1; i <= 10; ++i) {
            touchMove(1, from + (to - from) * (static_cast<float>(i) / 10));
            step();
        }
        if (layer->targetIndex != 0 || !layer->isDropable) {
            problem = "the four was aimed at " + std::to_string(layer->targetIndex);
            touchCancel(1, to);
            return s;
        }
        bool saved = false;
        engine()->setSaveObserver([&saved](const std::string&) { saved = true; });
        const std::size_t requests0 = runtime_ ? runtime_->getAudio().requests().size() : 0;
        touchUp(1, to);
        bool cleared = false;
        for (int i = 0; i < 900; ++i) {
            saved = false;
            measuredStep(s);
            if (saved && parts)
                parts->saveFrameAllocations += s.allocations.back();
            cleared |= engine()->getGameState() == GameEngine::Elimination;
            if (cleared && engine()->getGameState() == GameEngine::Play)
                break;
        }
        engine()->setSaveObserver({});
        if (parts && runtime_) {
            for (std::size_t i = requests0; i < runtime_->getAudio().requests().size(); ++i)
                parts->soundsRecorded += runtime_->getAudio().requests()[i].kind ==
                                         vt::RecordingAudioEngine::Request::Kind::PLAY_EFFECT;
        }
        if (!cleared)
            problem = "the drop cleared nothing";
        return s;
    }

    // The prepared board again, from the cells the clear before gave back: rows 0-3 full but
    // for column 0 and an upright four in slot 0, so that the next clear runs in the steady state.
    void prepareClearAgain() {
        GameEngine* e = engine();
        PlayCoreLayer* layer = e->layer;
        for (int i = 0; i < 64; ++i) {
            const int row = i / 8, column = i % 8;
            if (row >= 4 || column == 0 || e->boardUnits[i])
                continue;
            BlockUnit* cell = e->makeBoardCell(row, column, 1 + (i % 7));
            layer->addChild(cell, 10);
            e->boardUnits[i] = cell;
            e->boardIndexes[i] = e->previewIndexes[i] = 1;
        }
        if (e->trayBlocks[0])
            e->trayBlocks[0]->removeFromParent();
        Block* four = Block::create();
        four->initBlock2(19, 4);
        four->setPosition(e->traySlotPosition(0));
        layer->addChild(four, 10);
        e->trayBlocks[0] = four;
        for (int i = 0; i < 120; ++i) step();  // the shake, the bursts and the deal are over
    }

    // Wall time of saving the game where the game saves it, on the main thread; the writer's
    // write, fsync and rename are waited for after each save, outside the measured time, and
    // their median is put in `writerMs`. The allocations are the whole save's on every thread,
    // the writer's write and its result included. The score changes before every save: the
    // engine skips writing a document the file already holds.
    Samples saves(int count, double& writerMs) {
        Samples s;
        std::vector<double> writer;
        s.ms.reserve(count);
        s.allocations.reserve(count);
        writer.reserve(count);
        const int score = engine()->_scoreCurrent;
        for (int i = 0; i < count; ++i) {
            engine()->_scoreCurrent = score + 1 + (i % 2);
            const std::uint64_t a0 = vt::AllocationCounter::total();
            const double t0 = seconds(CLOCK_MONOTONIC);
            engine()->saveGameConfig();
            const double t1 = seconds(CLOCK_MONOTONIC);
            vt::FileWriter::getInstance()->flush();
            const double t2 = seconds(CLOCK_MONOTONIC);
            s.allocations.push_back(static_cast<unsigned long>(vt::AllocationCounter::total() - a0));
            writer.push_back((t2 - t1) * 1000);
            s.ms.push_back((t1 - t0) * 1000);
        }
        engine()->_scoreCurrent = score;
        writerMs = Samples::median(writer);
        return s;
    }

    // Area of everything the last frame submitted, in screens, and the part of it that was
    // fully transparent (drawn for nothing); headless runs only.
    bool coverage(double& screens, double& invisible, double& shaded) const {
        const vt::NullRenderer* null = runtime_ ? runtime_->getNullRenderer() : nullptr;
        if (!null)
            return false;
        const double screen = static_cast<double>(null->visibleSize().width) * null->visibleSize().height;
        double all = 0, clear = 0, custom = 0;
        for (const vt::NullRenderer::Batch& b : null->batches()) {
            for (std::size_t i = b.firstQuad; i < b.firstQuad + b.quadCount; ++i) {
                const vt::Quad& q = null->quads()[i];
                const double area =
                    std::fabs((q.br.position.x - q.bl.position.x) * (q.tl.position.y - q.bl.position.y) -
                              (q.br.position.y - q.bl.position.y) * (q.tl.position.x - q.bl.position.x));
                all += area;
                if (!q.bl.color.a && !q.br.color.a && !q.tl.color.a && !q.tr.color.a)
                    clear += area;
                if (b.programState)
                    custom += area;
            }
        }
        screens = all / screen;
        invisible = clear / screen;
        shaded = custom / screen;
        return true;
    }

    static GameEngine* engine() {
        return GameEngine::getInstance();
    }
    void setTally(const TallyRenderer* tally) {
        tally_ = tally;
    }

private:
    static void copyLast(const Samples& from, Samples& to) {
        to.ms.push_back(from.ms.back());
        to.mainThreadMs.push_back(from.mainThreadMs.back());
        to.wallMs.push_back(from.wallMs.back());
        to.allocations.push_back(from.allocations.back());
        to.drawCalls.push_back(from.drawCalls.back());
        to.tallied = from.tallied;
        if (!from.quads.empty()) {
            to.quads.push_back(from.quads.back());
            to.areaPixels.push_back(from.areaPixels.back());
            to.drawnMs.push_back(from.drawnMs.back());
        }
    }
    static void clearSamples(Samples& s) {
        s.ms.clear();
        s.mainThreadMs.clear();
        s.wallMs.clear();
        s.allocations.clear();
        s.drawCalls.clear();
        s.quads.clear();
        s.areaPixels.clear();
        s.drawnMs.clear();
    }

    const TallyRenderer* tally_ = nullptr;
    bool finishGL_;
    std::string dataDir_;
    std::unique_ptr<GameApplication> app_;
    std::unique_ptr<vt::HeadlessRuntime> runtime_;
#ifdef VANTREL_HAVE_PHONE
    std::unique_ptr<vt::PhoneRuntime> phone_;
#endif
};

std::string makeDataDir(const std::filesystem::path& root, const char* tag) {
    const std::filesystem::path dir =
        root / ("vantrel-summary-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "game.json") << preparedGame();
    return dir.string();
}

// Runs the executable with `args` (after its path), its output discarded; the wall time and
// the child's resources. False when it cannot start or does not exit with 0.
bool runExecutable(const std::vector<std::string>& args, double& wallMs, rusage& usage) {
#ifdef VANTREL_EXECUTABLE
    std::vector<std::string> all{VANTREL_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const double t0 = seconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    wait4(pid, &status, 0, &usage);
    wallMs = (seconds(CLOCK_MONOTONIC) - t0) * 1000;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    (void)args;
    (void)wallMs;
    (void)usage;
    return false;
#endif
}

// Wall time of a whole `vantrel --headless --frames 1` process: exec, start-up, one frame, exit.
double executableStartMs(const std::string& dataDir) {
    double wall = 0;
    rusage usage{};
    return runExecutable({"--headless", "--frames", "1", "--data-dir", dataDir}, wall, usage) ? wall : NAN;
}

std::string megabytes(double kilobytes) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f MB", kilobytes / 1024);
    return b;
}

void peakMemoryRow(const std::string& what, const std::string& goal) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    row(what, megabytes(static_cast<double>(usage.ru_maxrss)), "-", "-", "-", goal, "getrusage ru_maxrss");
}

std::string times(double ratio) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2fx", ratio);
    return b;
}

#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
// The near-limit reference of the game's frames, its blocks taking turns with the game's: made
// from the mean quads and pixels of the game's first blocks, which with the reference's blocks
// after them only warm the driver up (llvmpipe compiles a new shader variant for the game's
// frame the second time the reference has drawn: 109 allocations in a game frame otherwise),
// then drawn for a block after each game block, measured as the game's frames are.
class PairedReference : public GameFrameListener {
public:
    PairedReference(vt::Size framePixels, std::size_t frames)
        : frame_(framePixels), ratio_(frames, kReferenceBlock) {
        wallMs_.reserve(frames + kReferenceBlock);
        referenceMs_.reserve(frames + kReferenceBlock);
    }

    bool warmingUp() const override { return warmFrames_ < kWarmUpBlocks * ratio_.blockFrames(); }

    void gameFrameDrawn(double ms, std::size_t quads, double areaPixels) override {
        if (warmingUp()) {
            quadSum_ += static_cast<double>(quads);
            areaSum_ += areaPixels;
            ++counted_;
            if (++warmFrames_ % ratio_.blockFrames() == 0 && (reference_ || make())) {
                for (std::size_t i = 0; i < ratio_.blockFrames(); ++i) reference_->drawFrame();
            }
            return;
        }
        if (ratio_.gameFull())
            return;
        ratio_.addGame(ms);
        if (!ratio_.referenceDue() || (!reference_ && !make()))
            return;
        for (std::size_t i = 0; i < ratio_.blockFrames(); ++i) {
            const double t0 = seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = seconds(CLOCK_MONOTONIC);
            reference_->drawFrame();
            const double t1 = seconds(CLOCK_PROCESS_CPUTIME_ID), w1 = seconds(CLOCK_MONOTONIC);
            ratio_.addReference((t1 - t0) * 1000);
            referenceMs_.push_back((t1 - t0) * 1000);
            wallMs_.push_back((w1 - w0) * 1000);
        }
    }

    // The reference's row and the game's frame as a ratio to it.
    void rows(const std::string& label, const std::string& what) const {
        if (!reference_ || ratio_.pairs() == 0) {
            row("near-limit reference, " + what, "-", "-", "-", "-", "-",
                notLinked_ ? "its program did not link"
                           : "none: the game drew too few of these frames again (a still frame)");
            return;
        }
        char note[256];
        std::snprintf(
            note, sizeof note,
            "%.0f quads, %.2f screens, 1 texture, 1 program; %zu frames between the game's, wall %s", quads_,
            area_ / (static_cast<double>(frame_.width) * frame_.height), referenceMs_.size(),
            ms(Samples::median(wallMs_)).c_str());
        row("near-limit reference, " + what, ms(ratio_.referenceMedian()),
            ms(BlockRatio::quantile(referenceMs_, 0.99)), "-", "1", "-", note);
        std::snprintf(
            note, sizeof note,
            "ratio of process CPU medians, game and reference in %zu alternating blocks of %zu "
            "frames after %zu a side that warm the driver up; the blocks' ratios p25-p75 %.2fx-%.2fx",
            ratio_.pairs(), ratio_.blockFrames(), kWarmUpBlocks, ratio_.blockRatioQuantile(0.25),
            ratio_.blockRatioQuantile(0.75));
        row(label + " frame " + what + " / reference", times(ratio_.ratioOfMedians()), "-", "-", "-",
            "<= 1.2x", note);
    }

private:
    bool make() {
        if (notLinked_)
            return false;
        quads_ = quadSum_ / static_cast<double>(counted_);
        area_ = areaSum_ / static_cast<double>(counted_);
        reference_ = std::make_unique<NearLimitReference>(
            frame_, static_cast<std::size_t>(std::lround(quads_)), area_);
        if (!reference_->isReady()) {
            reference_.reset();
            notLinked_ = true;
            return false;
        }
        for (int i = 0; i < 5; ++i) reference_->drawFrame();  // the driver's first frames cost more
        return true;
    }

    static constexpr std::size_t kWarmUpBlocks = 3;

    vt::Size frame_;
    BlockRatio ratio_;
    std::size_t warmFrames_ = 0;
    std::unique_ptr<NearLimitReference> reference_;
    bool notLinked_ = false;
    double quadSum_ = 0, areaSum_ = 0, quads_ = 0, area_ = 0;
    std::size_t counted_ = 0;
    std::vector<double> referenceMs_, wallMs_;
};
#endif

int runFrames(const char* label, Runtime kind, vt::Renderer* renderer, bool gl, bool onDisk = false) {
    const std::string dataDir = makeDataDir(
        onDisk ? std::filesystem::temp_directory_path() : std::filesystem::path("/dev/shm"), label);
    std::unique_ptr<TallyRenderer> tally =
        renderer && gl ? std::make_unique<TallyRenderer>(*renderer) : nullptr;
    Bench bench(kind, tally ? tally.get() : renderer, dataDir, gl);
    if (kind == Runtime::Phone && gl) {
        // The phone runtime made its renderer with the surface; the tally goes in front of it.
        tally = std::make_unique<TallyRenderer>(*vt::Director::getInstance()->getRenderer());
        vt::Director::getInstance()->setRenderer(tally.get());
    }
    bench.setTally(tally.get());
    // Start-up has its own bench (startup_bench): a median of several processes, each step apart,
    // with the driver's shader cache warm and empty; one start here would be whichever of those
    // this process happened to meet.
    bench.start();
    if (!bench.waitForPlay()) {
        std::fprintf(stderr, "summary_bench: the game never reached Play\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i) bench.step();  // the scene's opening settles
    const std::string prefix = std::string(label) + " frame, ";
    const std::string steady = "0 allocs, <= 12 calls";
    if (onDisk) {
        std::string problem;
        const Samples clear = bench.clear(problem);
        vt::FileWriter::getInstance()->flush();  // nothing is written into the folder as it goes
        std::filesystem::remove_all(dataDir);
        if (!problem.empty()) {
            std::fprintf(stderr, "summary_bench: %s\n", problem.c_str());
            return 1;
        }
        // A frame lasts as long as the main thread takes: the process's CPU time would count the
        // writer's thread too.
        Samples wall = clear;
        wall.ms = clear.wallMs;
        frameRow("headless frame, four-line clear, data on disk", wall, true, "p99 <= 0.3 ms",
                 std::string("main thread wall time, release to Play again, ") +
                     (savesOnMainThread ? "saves on the main thread" : "saves on the writer") + ", under " +
                     std::filesystem::temp_directory_path().string());
        return 0;
    }
    const std::string cpu = gl ? "process CPU incl. rasteriser" : "process CPU";
#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
    std::unique_ptr<PairedReference> restReference, dragReference;
    if (tally) {
        restReference = std::make_unique<PairedReference>(vt::Size(640, 1136), blockedFrameCount(gl));
        dragReference = std::make_unique<PairedReference>(vt::Size(640, 1136), blockedFrameCount(gl));
    }
    GameFrameListener* const restListener = restReference.get();
    GameFrameListener* const dragListener = dragReference.get();
#else
    GameFrameListener* const restListener = nullptr;
    GameFrameListener* const dragListener = nullptr;
#endif
    const Bench::Idle idle = bench.idle(gl ? blockedFrameCount(gl) : frameCount(gl), restListener);
    frameRow(prefix + "at rest (shine off)", idle.rest, true, gl ? "<= 1.2x ref, " + steady : steady, cpu);
    frameRow(prefix + "idle shine on", idle.shine, true, steady, cpu);
    if (!idle.burstAllocations.empty()) {
        char b[32], n[160];
        std::snprintf(b, sizeof b, "%.0f", Samples::median(idle.burstAllocations));
        std::snprintf(n, sizeof n, "median of %zu whole shines, first frame to last; the first shine %.0f",
                      idle.burstAllocations.size(), idle.firstBurstAllocations);
        row(std::string(label) + " heap allocations, one idle shine", b, "-", "-", "-", "0", n);
    }
    if (double screens = 0, invisible = 0, shaded = 0; bench.coverage(screens, invisible, shaded)) {
        char b[96];
        std::snprintf(b, sizeof b, "%.1f screens", screens);
        char n[160];
        std::snprintf(n, sizeof n,
                      "area of all quads of the last idle frame; fully transparent %.1f, with a program of "
                      "its own %.1f",
                      invisible, shaded);
        row("fill, idle Play", b, "-", "-", "-", "-", n);
    }
    const Samples drag = bench.drag(gl ? blockedFrameCount(gl) : frameCount(gl), dragListener);
    frameRow(prefix + "dragging a piece", drag, true, gl ? "<= 1.2x ref, " + steady : steady, "");
    std::string problem;
    const Samples clear = bench.clear(problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "summary_bench: %s\n", problem.c_str());
        return 1;
    }
    frameRow(prefix + "four-line clear, the first", clear, true, "-",
             "release to Play again; the process's first clear: cells, their shakes and action slots made");
    bench.prepareClearAgain();
    Bench::ClearParts parts;
    const Samples again = bench.clear(problem, &parts);
    if (!problem.empty()) {
        std::fprintf(stderr, "summary_bench: the second clear: %s\n", problem.c_str());
        return 1;
    }
    frameRow(
        prefix + "four-line clear", again, true, steady,
        "release to Play again; a second clear, the first one's cells given back; of its " +
            std::to_string(static_cast<unsigned long>(
                std::lround(again.meanAllocations() * static_cast<double>(again.ms.size())))) +
            " allocations (every thread) the frame that saves " + std::to_string(parts.saveFrameAllocations) +
            (kind == Runtime::Headless ? ", with " + std::to_string(parts.soundsRecorded) + " sounds recorded"
                                       : std::string()));
    if (!gl) {
        double writerMs = 0;
        const Samples ram = bench.saves(200, writerMs);
        frameRow("save game.json (RAM, /dev/shm)", ram, false, "<= 0.05 ms main thread",
                 "main thread; the writer " + ms(writerMs) + "; allocations of the whole save, both threads");
        // The same saves on a real disk: one game per process, so the data folder moves.
        const std::string diskDir = makeDataDir(std::filesystem::temp_directory_path(), "disk");
        vt::FileUtils::getInstance()->setWritablePath(diskDir);
        const Samples disk = bench.saves(100, writerMs);
        frameRow("save game.json (disk, fsync)", disk, false, "<= 0.05 ms main thread",
                 "main thread; the writer's write, fsync, rename " + ms(writerMs) + ", under " +
                     std::filesystem::temp_directory_path().string());
        vt::FileWriter::getInstance()->flush();
        std::filesystem::remove_all(diskDir);
    }
#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
    if (restReference)
        restReference->rows(label, "at rest");
    if (dragReference)
        dragReference->rows(label, "dragging");
#endif
    vt::FileWriter::getInstance()->flush();
    std::filesystem::remove_all(dataDir);
    return 0;
}

// Headless autoplay as fast as it goes, the data folder on the disk: frames a second of the
// whole process (start-up included) and its peak memory.
void autoplayRows() {
    constexpr int kFrames = 120000;
    const std::string dir = makeDataDir(std::filesystem::temp_directory_path(), "autoplay");
    double wall = 0;
    rusage usage{};
    const bool ran = runExecutable(
        {"--headless", "--autoplay", "--seed", "7", "--frames", std::to_string(kFrames), "--data-dir", dir},
        wall, usage);
    std::filesystem::remove_all(dir);
    if (!ran) {
        row("headless autoplay, data on disk", "-", "-", "-", "-", ">= 40000 frames/s", "the run failed");
        return;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.0f /s", kFrames / (wall / 1000));
    row("headless autoplay, data on disk", b, "-", "-", "-", ">= 40000 frames/s",
        std::to_string(kFrames) + " frames in " + ms(wall) + ", whole process, under " +
            std::filesystem::temp_directory_path().string());
    row("peak memory (headless autoplay)", megabytes(static_cast<double>(usage.ru_maxrss)), "-", "-", "-",
        "<= 24 MB", "the child's ru_maxrss");
}

#ifdef VANTREL_HAVE_SDL
// CPU time (user + system, all threads) of a process so far, in seconds.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (stat.rfind(')') == std::string::npos)
        return NAN;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::strtod(field.c_str(), nullptr);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double peakResidentKilobytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr);
    }
    return NAN;
}

void sleepSeconds(double s) {
    timespec t{static_cast<time_t>(s), static_cast<long>((s - std::floor(s)) * 1e9)};
    nanosleep(&t, nullptr);
}

// The real windowed game at rest on the X display of the environment: its CPU over 20 s of
// idle Play (shines included) and its peak memory.
void windowedAtRestRows() {
#ifdef VANTREL_EXECUTABLE
    constexpr double kSettle = 3, kMeasured = 20, kWindow = 0.5;
    const std::string dir = makeDataDir("/dev/shm", "window");
    const char* argv[] = {VANTREL_EXECUTABLE, "--data-dir", dir.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        row("windowed game at rest, CPU", "-", "-", "-", "-", "<= 0.5 core", "the game did not start");
        return;
    }
    sleepSeconds(kSettle);  // start-up and the loading scene, into Play
    std::vector<double> windows;
    windows.reserve(static_cast<std::size_t>(kMeasured / kWindow) + 1);
    const double first = processCpuSeconds(pid);
    double last = first;
    for (double t = 0; t < kMeasured; t += kWindow) {
        sleepSeconds(kWindow);
        const double now = processCpuSeconds(pid);
        windows.push_back((now - last) / kWindow);
        last = now;
    }
    const double peak = peakResidentKilobytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    if (std::isnan(first) || std::isnan(last)) {
        row("windowed game at rest, CPU", "-", "-", "-", "-", "<= 0.5 core", "the game ended early");
        return;
    }
    std::sort(windows.begin(), windows.end());
    char average[32], note[160];
    std::snprintf(average, sizeof average, "%.2f cores", (last - first) / kMeasured);
    std::snprintf(note, sizeof note,
                  "%.0f s of idle Play incl. shines; quietest half-seconds (p10) %.2f cores, busiest %.2f",
                  kMeasured, windows[windows.size() / 10], windows.back());
    row("windowed game at rest, CPU", average, "-", "-", "-", "<= 0.5 avg, <= 0.05 quiet", note);
    row("peak memory (window)", megabytes(peak), "-", "-", "-", "<= 64 MB", "VmHWM of the windowed game");
#endif
}

// The windowed executable at rest (its start-up is startup_bench's).
int runWindow() {
    windowedAtRestRows();
    return 0;
}
#endif

// The hint's tray planner, one call per press: it must fit in a frame on the weakest target.
void plannerRows() {
    for (const PlannerTiming& t : measurePlanner(200))
        row(t.what, ms(t.medianMs), ms(t.maxMs), "-", "-", "max <= 4 ms",
            "thread CPU time, median and max of " + std::to_string(t.calls) + " calls (p99 column: max)");
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "null";
    bool onDisk = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--renderer") && i + 1 < argc)
            renderer = argv[++i];
        else if (!std::strcmp(argv[i], "--data-on-disk"))
            onDisk = true;
        else if (!std::strcmp(argv[i], "--saves-on-main-thread"))
            savesOnMainThread = true;
        else if (!std::strcmp(argv[i], "--planner")) {
            plannerRows();
            return 0;
        } else if (!std::strcmp(argv[i], "--header")) {
            row("measurement", "median", "p99", "allocs/frame", "calls/max", "goal", "notes");
            row("----------------------------------------------", "-----------", "----------", "------------",
                "----------", "----------------------------------", "-----");
            return 0;
        } else {
            std::fprintf(stderr, "summary_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    vt::Log::setQuiet(true);
    if (renderer == "gl") {
#ifdef VANTREL_HAVE_SDL
        auto gl = vt::OffscreenGL::create(vt::Size(640, 1136));
        if (!gl) {
            std::fprintf(stderr, "summary_bench: no offscreen GL context (try SDL_VIDEODRIVER=offscreen)\n");
            return 1;
        }
        const int rc = runFrames("GL", Runtime::Headless, &gl->renderer(), true);
        peakMemoryRow("peak memory (GL run)", "-");
        return rc;
#else
        std::fprintf(stderr, "summary_bench: built without SDL\n");
        return 1;
#endif
    }
    if (renderer == "window") {
#ifdef VANTREL_HAVE_SDL
        return runWindow();
#else
        std::fprintf(stderr, "summary_bench: built without SDL\n");
        return 1;
#endif
    }
    if (renderer == "phone") {
#ifdef VANTREL_HAVE_PHONE
        std::string why;
        auto surface = EglPbuffer::create(640, 1136, &why);
        if (!surface) {
            std::fprintf(stderr, "summary_bench: no EGL pbuffer context: %s\n", why.c_str());
            return 1;
        }
        const int rc = runFrames("phone GL", Runtime::Phone, nullptr, true);
        peakMemoryRow("peak memory (phone run)", "-");
        return rc;
#else
        std::fprintf(stderr, "summary_bench: built without the phone runtime\n");
        return 1;
#endif
    }
    if (onDisk)
        return runFrames("disk", Runtime::Headless, nullptr, false, true);
    if (renderer != "null") {
        std::fprintf(stderr, "summary_bench: unknown renderer %s\n", renderer.c_str());
        return 2;
    }
    if (const int rc = runFrames("headless", Runtime::Headless, nullptr, false))
        return rc;
    std::fflush(stdout);
    const std::string dir = makeDataDir("/dev/shm", "exe");
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i) starts.push_back(executableStartMs(dir));
    std::sort(starts.begin(), starts.end());
    std::filesystem::remove_all(dir);
    row("start to first frame, headless (whole process)", ms(starts[2]), ms(starts[4]), "-", "-", "<= 40 ms",
        "vantrel --headless --frames 1: exec, start-up, first frame, exit (median, max of 5)");
    peakMemoryRow("peak memory (headless run)", "-");
    std::fflush(stdout);
    autoplayRows();
    plannerRows();
    return 0;
}
