// startup_bench: the game's start, step by step, from the kernel starting the process to the
// first drawn frame, in the three ways it starts; and the floor under the window's memory.
//
//   startup_bench              table rows: each way started seven times (one process each,
//                              after one start not counted), the median of every step; the
//                              peak memory of a window that draws one full-screen picture and
//                              nothing of the game (what the window system, SDL and the GL
//                              driver cost by themselves); then the GL ways again with the
//                              driver's shader cache empty at every start, as at the first
//   startup_bench --one MODE   one start (headless, gl, window or bare) in this process; prints
//                              its step times in milliseconds on one line (what the rows are
//                              made of), then the pictures decoded, the peak memory in KB, and
//                              the milliseconds a worker decoded pictures ahead and was waited for
//
// The window needs a display (DISPLAY, e.g. Xvfb); gl needs SDL_VIDEODRIVER=offscreen or a
// display. Each start uses a fresh data folder: a first launch, as a new player meets it.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "GameApplication.h"
#include "RuntimeSetup.h"
#include "app/Application.h"
#include "backends/headless/HeadlessRuntime.h"
#include "backends/sdl/OffscreenGL.h"
#include "backends/sdl/SdlRuntime.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/Image.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

extern char** environ;

namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The parent's monotonic clock just before it spawned this process, handed down in the
// environment: /proc's start time has only 10 ms resolution, as much as a whole step.
constexpr const char* kSpawnedAt = "VANTREL_STARTUP_SPAWNED_AT";

// Milliseconds since this process was spawned (or, run by hand, since the kernel started it).
double msSinceProcessStart() {
    if (const char* spawned = std::getenv(kSpawnedAt))
        return (seconds(CLOCK_MONOTONIC) - std::strtod(spawned, nullptr)) * 1000;
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 22 (starttime), counted after the ")" that ends the command name.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double start = std::strtod(field.c_str(), nullptr) / double(sysconf(_SC_CLK_TCK));
    return (seconds(CLOCK_BOOTTIME) - start) * 1000;
}

// The steps of one start, in the order they run.
constexpr const char* kSteps[] = {"to main", "set-up", "waiting for the mixer",
                                  "context", "launch", "first frame"};
constexpr int kStepCount = 6;

std::filesystem::path freshDataDir(const std::string& what) {
    auto dir = std::filesystem::temp_directory_path() /
               ("vantrel-startup-" + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// The least a window can show: one full-screen picture of the game's own, no game.
class BarePicture : public vt::Application {
public:
    bool applicationDidFinishLaunching() override {
        vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        vt::Scene* scene = vt::Scene::create();
        vt::Sprite* picture = vt::Sprite::create("res/images/guide_1.png");
        if (!picture)
            return false;
        picture->setAnchorPoint({0, 0});
        scene->addChild(picture);
        vt::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// One start in this process; prints "to-main set-up context launch first-frame decodes".
int startOnce(const std::string& mode) {
    double step[kStepCount] = {};
    step[0] = msSinceProcessStart();
    double t = seconds(CLOCK_MONOTONIC);
    auto lap = [&t](double& into) {
        const double now = seconds(CLOCK_MONOTONIC);
        into = (now - t) * 1000;
        t = now;
    };
    vt::Log::setQuiet(true);
    const auto data = freshDataDir(mode);
    CommandLine options;
    options.dataDir = data.string();
    options.headless = mode != "window";
    options.seed = 3;
    if (!prepareRuntime(options))
        return 2;
    lap(step[1]);

    // Only one application may exist at a time.
    std::unique_ptr<vt::Application> made;
    if (mode == "bare")
        made = std::make_unique<BarePicture>();
    else
        made = std::make_unique<GameApplication>();
    vt::Application& app = *made;
    int rc = 0;
    if (mode == "bare" || mode == "window") {
        vt::SdlRuntime runtime(app, vt::Size(640, 1136));
        runtime.setRemembersPlacement(false);
        // As the executable starts: the mixer's library loads on a worker while the video
        // subsystem starts, the game launches, then the window and its context are made while
        // its pictures decode on a worker.
        if (!runtime.openAndLaunch())
            return 3;
        double all = 0;
        lap(all);
        step[2] = runtime.getSteps().mixerWaitMs;
        step[4] = runtime.getSteps().launchMs;
        step[3] = all - step[2] - step[4];
        // The bare window draws a few frames: the driver compiles its code for the draw on the first ones.
        for (int i = 0; i < (mode == "bare" ? 5 : 1); ++i) rc = runtime.runFrame(1.0f / 60) ? 0 : 5;
        glFinish();
        lap(step[5]);
    } else {
        lap(step[2]);  // no sound device
        // As the driver starts for screenshots: the game launches, then the GL context is made
        // while its pictures decode on a worker.
        vt::HeadlessRuntime runtime(app, vt::Size(640, 1136));
        if (!runtime.launch())
            return 4;
        lap(step[4]);
        std::unique_ptr<vt::OffscreenGL> gl;
        if (mode == "gl") {
            vt::TextureCache::getInstance()->startDecodingAhead();
            gl = vt::OffscreenGL::create(vt::Size(640, 1136));
            vt::TextureCache::getInstance()->finishDecodingAhead(gl != nullptr);
            if (!gl)
                return 3;
            runtime.setRenderer(&gl->renderer());
        }
        lap(step[3]);
        rc = runtime.stepFrame() ? 0 : 5;
        if (gl)
            glFinish();
        lap(step[5]);
    }
    for (double ms : step) std::printf("%.2f ", ms);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const vt::TextureCache* textures = vt::TextureCache::getInstance();
    std::printf("%zu %ld %.2f %.2f\n", vt::Image::getDecodeCount(), usage.ru_maxrss,
                textures->getAheadDecodeMilliseconds(), textures->getAheadWaitMilliseconds());
    std::fflush(stdout);
    std::filesystem::remove_all(data);
    return rc;
}

// Runs `args` to its end, its standard output into the file `out`; false when it failed. With
// `shaderCache` the GL driver keeps its compiled shaders there instead of its usual folder.
bool runChild(const std::vector<std::string>& args, const std::string& out, const std::string& shaderCache) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!shaderCache.empty())
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
    char spawnedAt[32];
    std::snprintf(spawnedAt, sizeof spawnedAt, "%.9f", seconds(CLOCK_MONOTONIC));
    setenv(kSpawnedAt, spawnedAt, 1);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    unsetenv(kSpawnedAt);
    if (!shaderCache.empty())
        unsetenv("MESA_SHADER_CACHE_DIR");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void row(const std::string& what, const std::string& median, const std::string& max, const std::string& goal,
         const std::string& note) {
    std::printf("| %-46s | %11s | %10s | %12s | %10s | %-34s | %s\n", what.c_str(), median.c_str(),
                max.c_str(), "-", "-", goal.c_str(), note.c_str());
}

std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f ms", v);
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

// Starts of `mode`, each its own process, after one that is not counted (the X server's and the
// driver's first client pays for their own set-up); one row with the median of each step.
// `coldCache`: every start finds the GL driver's shader cache empty, as the first start after
// an install or a change of the game's shaders does. Returns the median peak memory in MB.
double startRow(const std::string& self, const std::string& mode, const std::string& label,
                const std::string& goal, bool coldCache = false) {
    constexpr int kStarts = 7;
    std::vector<double> totals, peaks, aheadDecodes, aheadWaits;
    std::vector<std::vector<double>> steps(kStepCount);
    const std::string out = freshDataDir("out-" + mode).string();
    const std::filesystem::path caches = freshDataDir("shaders-" + mode);
    std::string decodes = "?";
    for (int run = 0; run <= kStarts; ++run) {
        std::string cache;
        if (coldCache)
            cache = (caches / std::to_string(run)).string();
        const bool ran = runChild({self, "--one", mode}, out, cache);
        if (!ran || run == 0)
            continue;
        std::ifstream in(out);
        double v[kStepCount] = {};
        double total = 0;
        for (int i = 0; i < kStepCount && in >> v[i]; ++i) {
            steps[std::size_t(i)].push_back(v[i]);
            total += v[i];
        }
        double kilobytes = NAN, aheadDecode = 0, aheadWait = 0;
        in >> decodes >> kilobytes >> aheadDecode >> aheadWait;
        totals.push_back(total);
        peaks.push_back(kilobytes / 1024);
        aheadDecodes.push_back(aheadDecode);
        aheadWaits.push_back(aheadWait);
    }
    std::filesystem::remove(out);
    std::filesystem::remove_all(caches);
    if (totals.empty()) {
        row(label, "-", "-", goal, "did not start (no display or GL context?)");
        return NAN;
    }
    std::string note = "median of " + std::to_string(totals.size()) + " processes from their spawn: ";
    for (int i = 0; i < kStepCount; ++i)
        note += std::string(i ? ", " : "") + kSteps[i] + " " + ms(median(steps[std::size_t(i)]));
    note += "; " + decodes + " pictures decoded";
    if (median(aheadDecodes) > 0)
        note += " (" + ms(median(aheadDecodes)) +
                " of it on a worker while the context is made, then waited " + ms(median(aheadWaits)) +
                " for)";
    row(label, ms(median(totals)), ms(*std::max_element(totals.begin(), totals.end())), goal, note);
    return median(peaks);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--one") == 0)
        return startOnce(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: startup_bench [--one headless|gl|window|bare]\n");
        return 2;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display) {
        const double window = startRow(self, "window", "start-up steps (window)", "<= 120 ms");
        const double floor = startRow(self, "bare", "start-up steps (window, one picture, no game)", "-");
        char mb[32];
        std::snprintf(mb, sizeof mb, "%.1f MB", floor);
        row("peak memory floor (window, one picture)", std::isnan(floor) ? "-" : mb, "-", "-",
            "window, GL context and driver drawing one 640 x 1136 picture; no game");
        std::snprintf(mb, sizeof mb, "%.1f MB", window - floor);
        row("peak memory above the floor (window start)", std::isnan(window - floor) ? "-" : mb, "-", "-",
            "what the game adds to the floor by its first frame: its pictures (which llvmpipe keeps in "
            "process memory), code and heap");
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string videoDriver = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    startRow(self, "gl", "start-up steps (GL offscreen)", "<= 120 ms");
    startRow(self, "headless", "start-up steps (headless)", "<= 40 ms");
    // What the first start meets: the driver compiles every shader the first frame draws with.
    startRow(self, "gl", "start-up steps (GL offscreen, no shader cache)", "-", true);
    if (display) {
        if (videoDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
        startRow(self, "window", "start-up steps (window, no shader cache)", "-", true);
    }
    return 0;
}
