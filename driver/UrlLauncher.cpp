/*
 * Hands an http(s) address to an opener program in a child process and returns without waiting for
 * it. open() turns away what it must not launch, then gives program and address to
 * spawnDetached(), which starts the child and leaves its reaping to a detached thread. gRunning,
 * guarded by gMutex, counts the children not yet reaped, and waitForChildren() sleeps until it is
 * zero.
 */
#include "UrlLauncher.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/Log.h"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#define VT_HAVE_SPAWN 1
#endif

namespace vt {

namespace {
std::string gProgram = "xdg-open";
bool gRequireSession = true;
std::mutex gMutex;
std::condition_variable gChildrenDone;
int gRunning = 0;

// A variable set to an empty string counts as absent.
bool hasGraphicalSession() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace

void UrlLauncher::setProgram(std::string program) {
    gProgram = std::move(program);
}
void UrlLauncher::setRequireGraphicalSession(bool require) {
    gRequireSession = require;
}

bool UrlLauncher::open(const std::string& url) {
    if (!isWebAddress(url)) {
        log("UrlLauncher: refusing to open \"%s\": not an http(s) address", url.c_str());
        return false;
    }
    if (gProgram.empty()) {
        log("UrlLauncher: no opener set; not opening %s", url.c_str());
        return false;
    }
    if (gRequireSession && !hasGraphicalSession()) {
        log("UrlLauncher: no graphical session; not opening %s", url.c_str());
        return false;
    }
    return spawnDetached({gProgram, url});
}

bool UrlLauncher::spawnDetached(const std::vector<std::string>& argv) {
#ifdef VT_HAVE_SPAWN
    if (argv.empty())
        return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The error number comes back as the result, not in errno.
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        log("UrlLauncher: could not start %s (error %d)", argv[0].c_str(), err);
        return false;
    }
    {
        // Counted before the reaping thread exists, so its decrement can't come first and take the
        // count below zero.
        std::lock_guard lock(gMutex);
        ++gRunning;
    }
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR; giving up then would leave the child a
        // zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(gMutex);
        --gRunning;
        gChildrenDone.notify_all();
    }).detach();
    return true;
#else
    log("UrlLauncher: no way to start %s on this system", argv.empty() ? "" : argv[0].c_str());
    return false;
#endif
}

bool UrlLauncher::waitForChildren(std::chrono::milliseconds timeout) {
    std::unique_lock lock(gMutex);
    // The condition is tested before sleeping, so with no child running this returns true at once.
    return gChildrenDone.wait_for(lock, timeout, [] { return gRunning == 0; });
}

}  // namespace vt
