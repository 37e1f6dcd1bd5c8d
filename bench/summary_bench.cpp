// summary_bench: measures the real game as a player meets it and prints table rows.
//
//   summary_bench --renderer null   headless frames (null renderer), saves, the executable's start
//   summary_bench --renderer gl     the same frames drawn by the GL ES 2 renderer offscreen
//                                   (SDL_VIDEODRIVER=offscreen), and start-up to the first drawn frame
//   summary_bench --renderer phone  the same frames through the phone runtime of libvantrel.so,
//                                   drawn into a host-made EGL pbuffer context (Mesa surfaceless)
//   summary_bench --data-on-disk    the headless four-line clear with the data folder on the disk
//                                   (the save at its end flushes to a real disk), nothing else
//   --saves-on-main-thread          with either: no background writer, every save writes, flushes
//                                   and renames on the main thread (to compare)
//
// The game starts as the executable starts it, restores a prepared game (rows 0-3 full but for
// column 0; the tray holds an upright four, a single cell and a square) and is driven by touches:
// idle Play, a long drag of the single cell over the board, and the drop of the four that clears
// four rows. Heap allocations are counted by the replaced global operator new below.
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

#include "Block.h"
#include "CommandLine.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "RuntimeSetup.h"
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
#ifdef VANTREL_HAVE_SDL
#include "backends/sdl/OffscreenGL.h"
#endif
#ifdef VANTREL_HAVE_PHONE
#include "EglPbuffer.h"
#include "audio/AudioEngine.h"
#include "backends/phone/PhoneRuntime.h"
#endif

// --- allocation counter ---------------------------------------------------------------------

namespace {
std::atomic<unsigned long> gAllocations{0};
void* countedAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return countedAlignedAlloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAlignedAlloc(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// --- clocks and statistics ------------------------------------------------------------------

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds since this process was started by the kernel (10 ms resolution of /proc).
double secondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 22 (starttime), counted after the ")" that ends the command name.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {}
    const double start = std::strtod(field.c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return seconds(CLOCK_BOOTTIME) - start;
}

struct Samples {
    std::vector<double> ms;
    std::vector<double> mainThreadMs;
    std::vector<double> wallMs;
    std::vector<unsigned long> allocations;
    std::vector<std::size_t> drawCalls;

    double quantile(double q) const {
        if (ms.empty()) return NAN;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())) - 1))];
    }
    static double median(std::vector<double> v) {
        if (v.empty()) return NAN;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double meanAllocations() const {
        double sum = 0;
        for (unsigned long a : allocations) sum += static_cast<double>(a);
        return allocations.empty() ? 0 : sum / static_cast<double>(allocations.size());
    }
    unsigned long maxAllocations() const {
        return allocations.empty() ? 0 : *std::max_element(allocations.begin(), allocations.end());
    }
    std::size_t medianDrawCalls() const {
        if (drawCalls.empty()) return 0;
        std::vector<std::size_t> v = drawCalls;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

void row(const std::string& what, const std::string& median, const std::string& p99, const std::string& allocs,
         const std::string& draws, const std::string& note) {
    std::printf("| %-46s | %11s | %10s | %12s | %10s | %s\n", what.c_str(), median.c_str(), p99.c_str(),
                allocs.c_str(), draws.c_str(), note.c_str());
}
std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v < 1 ? "%.3f ms" : "%.1f ms", v);
    return b;
}
void frameRow(const std::string& what, const Samples& s, bool showDraws, const std::string& note) {
    char allocs[48];
    std::snprintf(allocs, sizeof allocs, "%.1f / %lu", s.meanAllocations(), s.maxAllocations());
    row(what, ms(s.quantile(0.5)), ms(s.quantile(0.99)), allocs,
        showDraws ? std::to_string(s.medianDrawCalls()) : "-",
        (note.empty() ? "" : note + ", ") + std::to_string(s.ms.size()) + (showDraws ? " frames" : " saves") +
            (s.mainThreadMs.empty() ? ""
                                   : ", main thread " + ms(Samples::median(s.mainThreadMs)) + ", wall " +
                                         ms(Samples::median(s.wallMs))));
}

// Frames per measured case (SUMMARY_BENCH_FRAMES overrides, for quick looks). The content
// folder is the default one unless SUMMARY_BENCH_RESOURCES names another (to try content changes).
int frameCount(bool gl) {
    const char* env = std::getenv("SUMMARY_BENCH_FRAMES");
    // The software rasteriser needs about a tenth of a second a frame: fewer GL frames.
    return env ? std::max(10, std::atoi(env)) : gl ? 120 : 600;
}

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
        if (const char* resources = std::getenv("SUMMARY_BENCH_RESOURCES")) options.resources = resources;
        options.seed = 7;
        if (!prepareRuntime(options)) std::exit(2);
        if (savesOnMainThread) vt::FileWriter::getInstance()->stop();
        app_ = std::make_unique<GameApplication>();
        if (kind == Runtime::Headless) {
            runtime_ = std::make_unique<vt::HeadlessRuntime>(*app_, vt::Size(640, 1136), renderer);
            return;
        }
#ifdef VANTREL_HAVE_PHONE
        phone_ = std::make_unique<vt::PhoneRuntime>(*app_, vt::Size(640, 1136), nullptr);
        if (!phone_->surfaceCreated()) std::exit(2);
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
        if (phone_) phone_->launch();
#endif
        if (runtime_) runtime_->launch();
        step();
    }

    // One frame of 1/60 s, as the headless driver steps them (the phone's nativeStepFrames).
    void step() {
#ifdef VANTREL_HAVE_PHONE
        if (phone_) phone_->stepFrames(1);
#endif
        if (runtime_) runtime_->stepFrame();
#if defined(VANTREL_HAVE_SDL) || defined(VANTREL_HAVE_PHONE)
        if (finishGL_) glFinish();  // the software rasteriser's work belongs to this frame
#endif
    }

    unsigned frameNumber() const {
#ifdef VANTREL_HAVE_PHONE
        if (phone_) return phone_->getFrameNumber();
#endif
        return runtime_->getFrameNumber();
    }
    // Touches in design units, as the headless runtime takes them; both runtimes share the view.
    static vt::GLView* view() { return vt::Director::getInstance()->getOpenGLView(); }
    void touchDown(int id, vt::Vec2 at) { view()->handleTouchBeginDesign(id, at); }
    void touchMove(int id, vt::Vec2 at) { view()->handleTouchMoveDesign(id, at); }
    void touchUp(int id, vt::Vec2 at) { view()->handleTouchEndDesign(id, at); }
    void touchCancel(int id, vt::Vec2 at) { view()->handleTouchCancelDesign(id, at); }

    // One measured frame: CPU time of the whole process (the GL rasteriser runs on threads).
    void measuredStep(Samples& into) {
        const unsigned long a0 = gAllocations.load();
        const double t0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double m0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        const double w0 = seconds(CLOCK_MONOTONIC);
        step();
        const double t1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        into.mainThreadMs.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - m0) * 1000);
        into.wallMs.push_back((seconds(CLOCK_MONOTONIC) - w0) * 1000);
        into.allocations.push_back(gAllocations.load() - a0);
        into.ms.push_back((t1 - t0) * 1000);
        into.drawCalls.push_back(vt::Director::getInstance()->getRenderer()->drawCallsLastFrame());
        if (std::getenv("SUMMARY_BENCH_VERBOSE")) {
            std::fprintf(stderr, "frame %u: state %d, %lu allocations, %zu draw calls, %.3f ms\n",
                         frameNumber(), engine()->getGameState(), into.allocations.back(),
                         into.drawCalls.back(), into.ms.back());
        }
    }

    bool waitForPlay() {
        for (int i = 0; i < 600; ++i) {
            if (engine()->getGameState() == GameEngine::Play && engine()->layer && engine()->trayBlocks[0]) return true;
            step();
        }
        return false;
    }

    Samples idle(int frames) {
        Samples s;
        for (int i = 0; i < frames; ++i) measuredStep(s);
        return s;
    }

    // The single cell of slot 1 lifted and swept in circles over the board, then cancelled.
    Samples drag(int frames) {
        Samples s;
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
        for (int i = 0; i < frames; ++i) {
            const float a = static_cast<float>(i) * 0.05f;
            touchMove(1, centre + vt::Vec2(std::cos(a) * 220, std::sin(a) * 160 - 160));
            measuredStep(s);
        }
        touchCancel(1, centre);
        for (int i = 0; i < 60; ++i) step();
        return s;
    }

    // The upright four of slot 0 dropped on column 0: four rows clear. Measured from the release
    // until the engine is back in Play.
    Samples clear(std::string& problem) {
        Samples s;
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
        touchUp(1, to);
        bool cleared = false;
        for (int i = 0; i < 900; ++i) {
            measuredStep(s);
            cleared |= engine()->getGameState() == GameEngine::Elimination;
            if (cleared && engine()->getGameState() == GameEngine::Play) break;
        }
        if (!cleared) problem = "the drop cleared nothing";
        return s;
    }

    // Wall time of saving the game where the game saves it, on the main thread; the writer's
    // write, fsync and rename are waited for after each save, outside the measured time, and
    // their median is put in `writerMs`. The score changes before every save: the engine skips
    // writing a document the file already holds.
    Samples saves(int count, double& writerMs) {
        Samples s;
        std::vector<double> writer;
        s.ms.reserve(count);
        s.allocations.reserve(count);
        writer.reserve(count);
        const int score = engine()->_scoreCurrent;
        for (int i = 0; i < count; ++i) {
            engine()->_scoreCurrent = score + 1 + (i % 2);
            const unsigned long a0 = gAllocations.load();
            const double t0 = seconds(CLOCK_MONOTONIC);
            engine()->saveGameConfig();
            const double t1 = seconds(CLOCK_MONOTONIC);
            s.allocations.push_back(gAllocations.load() - a0);
            vt::FileWriter::getInstance()->flush();
            writer.push_back((seconds(CLOCK_MONOTONIC) - t1) * 1000);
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
        if (!null) return false;
        const double screen = static_cast<double>(null->visibleSize().width) * null->visibleSize().height;
        double all = 0, clear = 0, custom = 0;
        for (const vt::NullRenderer::Batch& b : null->batches()) {
            for (std::size_t i = b.firstQuad; i < b.firstQuad + b.quadCount; ++i) {
                const vt::Quad& q = null->quads()[i];
                const double area =
                    std::fabs((q.br.position.x - q.bl.position.x) * (q.tl.position.y - q.bl.position.y) -
                              (q.br.position.y - q.bl.position.y) * (q.tl.position.x - q.bl.position.x));
                all += area;
                if (!q.bl.color.a && !q.br.color.a && !q.tl.color.a && !q.tr.color.a) clear += area;
                if (b.programState) custom += area;
            }
        }
        screens = all / screen;
        invisible = clear / screen;
        shaded = custom / screen;
        return true;
    }

    static GameEngine* engine() { return GameEngine::getInstance(); }

private:
    bool finishGL_;
    std::string dataDir_;
    std::unique_ptr<GameApplication> app_;
    std::unique_ptr<vt::HeadlessRuntime> runtime_;
#ifdef VANTREL_HAVE_PHONE
    std::unique_ptr<vt::PhoneRuntime> phone_;
#endif
};

std::string makeDataDir(const std::filesystem::path& root, const char* tag) {
    const std::filesystem::path dir = root / ("vantrel-summary-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "game.json") << preparedGame();
    return dir.string();
}

// Wall time of a whole `vantrel --headless --frames 1` process: exec, start-up, one frame, exit.
double executableStartMs(const std::string& dataDir) {
#ifdef VANTREL_EXECUTABLE
    const char* argv[] = {VANTREL_EXECUTABLE, "--headless", "--frames", "1", "--data-dir", dataDir.c_str(), nullptr};
    const double t0 = seconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return NAN;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return NAN;
    return (seconds(CLOCK_MONOTONIC) - t0) * 1000;
#else
    (void)dataDir;
    return NAN;
#endif
}

void peakMemoryRow(const std::string& what) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char b[32];
    std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(usage.ru_maxrss) / 1024);
    row(what, b, "-", "-", "-", "getrusage ru_maxrss");
}

int runFrames(const char* label, Runtime kind, vt::Renderer* renderer, bool gl, bool onDisk = false) {
    const std::string dataDir =
        makeDataDir(onDisk ? std::filesystem::temp_directory_path() : std::filesystem::path("/dev/shm"), label);
    Bench bench(kind, renderer, dataDir, gl);
    const double t0 = seconds(CLOCK_MONOTONIC);
    bench.start();
    const double firstFrameMs = (seconds(CLOCK_MONOTONIC) - t0) * 1000;
    if (gl && kind == Runtime::Headless) {
        row("start-up to first drawn frame (GL)", ms(secondsSinceProcessStart() * 1000), "-", "-", "-",
            "since process start; in the game's start-up alone " + ms(firstFrameMs));
    }
    if (!bench.waitForPlay()) {
        std::fprintf(stderr, "summary_bench: the game never reached Play\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i) bench.step();  // the scene's opening settles
    const std::string prefix = std::string(label) + " frame, ";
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
        frameRow("headless frame, four-line clear, data on disk", wall, true,
                 std::string("main thread wall time, release to Play again, ") +
                     (savesOnMainThread ? "saves on the main thread" : "saves on the writer") + ", under " +
                     std::filesystem::temp_directory_path().string());
        return 0;
    }
    frameRow(prefix + "Play idle", bench.idle(frameCount(gl)), true, gl ? "process CPU incl. rasteriser" : "process CPU");
    if (double screens = 0, invisible = 0, shaded = 0; bench.coverage(screens, invisible, shaded)) {
        char b[96];
        std::snprintf(b, sizeof b, "%.1f screens", screens);
        char n[160];
        std::snprintf(n, sizeof n,
                      "area of all quads of an idle frame; fully transparent %.1f, with a program of its own %.1f",
                      invisible, shaded);
        row("fill, idle Play", b, "-", "-", "-", n);
    }
    frameRow(prefix + "dragging a piece", bench.drag(frameCount(gl)), true, "");
    std::string problem;
    const Samples clear = bench.clear(problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "summary_bench: %s\n", problem.c_str());
        return 1;
    }
    frameRow(prefix + "four-line clear", clear, true, "release to Play again");
    if (!gl) {
        double writerMs = 0;
        const Samples ram = bench.saves(200, writerMs);
        frameRow("save game.json (RAM, /dev/shm)", ram, false, "main thread; the writer " + ms(writerMs));
        // The same saves on a real disk: one game per process, so the data folder moves.
        const std::string diskDir = makeDataDir(std::filesystem::temp_directory_path(), "disk");
        vt::FileUtils::getInstance()->setWritablePath(diskDir);
        const Samples disk = bench.saves(100, writerMs);
        frameRow("save game.json (disk, fsync)", disk, false,
                 "main thread; the writer's write, fsync, rename " + ms(writerMs) + ", under " +
                     std::filesystem::temp_directory_path().string());
        vt::FileWriter::getInstance()->flush();
        std::filesystem::remove_all(diskDir);
    }
    vt::FileWriter::getInstance()->flush();
    std::filesystem::remove_all(dataDir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "null";
    bool onDisk = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--renderer") && i + 1 < argc) renderer = argv[++i];
        else if (!std::strcmp(argv[i], "--data-on-disk")) onDisk = true;
        else if (!std::strcmp(argv[i], "--saves-on-main-thread")) savesOnMainThread = true;
        else if (!std::strcmp(argv[i], "--header")) {
            row("measurement", "median", "p99", "allocs/frame", "draw calls", "notes");
            row("----------------------------------------------", "-----------", "----------", "------------",
                "----------", "-----");
            return 0;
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
        peakMemoryRow("peak memory (GL run)");
        return rc;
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
        peakMemoryRow("peak memory (phone run)");
        return rc;
#else
        std::fprintf(stderr, "summary_bench: built without the phone runtime\n");
        return 1;
#endif
    }
    if (onDisk) return runFrames("disk", Runtime::Headless, nullptr, false, true);
    if (const int rc = runFrames("headless", Runtime::Headless, nullptr, false)) return rc;
    std::fflush(stdout);
    const std::string dir = makeDataDir("/dev/shm", "exe");
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i) starts.push_back(executableStartMs(dir));
    std::sort(starts.begin(), starts.end());
    std::filesystem::remove_all(dir);
    row("vantrel --headless --frames 1 (whole process)", ms(starts[2]), ms(starts[4]), "-", "-",
        "exec, start-up, first frame, exit (median, max of 5)");
    peakMemoryRow("peak memory (headless run)");
    return 0;
}
