// Autoplayed games one after another in one process: the heap's floor in each game stays flat.
// Anything kept per game (a history, a cache that never forgets, a pool that only grows) adds
// up game after game. Not a timed test: the games are seeded, so are the numbers.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "CommandLine.h"
#include "HeadlessDriver.h"
#include "SceneName.h"
#include "scene/Director.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count: its allocator is not glibc's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__EMSCRIPTEN__)
    return static_cast<long long>(mallinfo().uordblks);  // its malloc has no mallinfo2
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

TEST(MemoryAcrossGames, TheHeapAtTheStartOfEachGameStaysFlat) {
    const auto data = std::filesystem::path(std::filesystem::is_directory("/dev/shm")
                                                ? "/dev/shm"
                                                : std::filesystem::temp_directory_path()) /
                      ("vantrel-memory-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    CommandLine options;
    options.headless = true;
    options.resources = VANTREL_CONTENT_DIR;
    options.dataDir = data.string();
    // A seed whose first three games show every screen and effect once: the warm-up below.
    options.seed = 3;
    options.autoplay = true;
    options.games = 12;

    HeadlessDriver driver(options);
    std::vector<long long> atGameStart;
    // The floor of each game: the least the heap held over its first ten seconds, once the
    // screen before it has gone (what a frame holds for a moment is not kept).
    std::string last;
    unsigned gameStart = 0;
    driver.setFrameObserver([&](unsigned frame) {
        const std::string name = sceneName(vt::Director::getInstance()->getRunningScene());
        if (name == "PlayScene" && last != name) {
            gameStart = frame;
            atGameStart.push_back(heapInUse());
        }
        last = name;
        if (name == "PlayScene" && frame > gameStart + 30 && frame < gameStart + 600 && frame % 5 == 0)
            atGameStart.back() = std::min(atGameStart.back(), heapInUse());
    });
    ASSERT_EQ(driver.run(), 0);
    std::filesystem::remove_all(data);

    // The first three games warm the caches (the tutorial, the first result screens). After them
    // a picture loaded the first time its screen shows (the new-best screen) is one large step,
    // left out; the other steps add up to what the games kept. A bounded history that forgets
    // its oldest half at once makes a saw-tooth of about 64 KB.
    ASSERT_GE(atGameStart.size(), 12u);
    std::vector<long long> steps;
    for (std::size_t i = 3; i + 1 < atGameStart.size(); ++i)
        steps.push_back(atGameStart[i + 1] - atGameStart[i]);
    long long kept = 0;
    std::string shown;
    for (long long s : steps) {
        kept += s;
        shown += std::to_string(s) + " ";
    }
    kept -= *std::max_element(steps.begin(), steps.end());
    EXPECT_LT(kept, 128 * 1024) << "bytes kept per game: " << shown;
}

}  // namespace
