#pragma once
// Shared set-up of the fuzz targets: a quiet log, the content as resource root, a scratch
// writable directory, and (for targets that build nodes) a headless runtime that lives for the
// whole fuzzing process.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Application.h"
#include "audio/RecordingAudioEngine.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace fuzz {

class BareApp : public vt::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A folder of this process under /dev/shm (or the temp folder): fuzzed files land in RAM.
inline std::filesystem::path scratchDir(const std::string& name) {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path dir = root / ("vantrel-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    return dir;
}

inline void quietWithContent(const std::string& name) {
    vt::Log::setQuiet(true);
    vt::FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
    vt::FileUtils::getInstance()->setWritablePath(scratchDir(name).string());
}

// The runtime is never destroyed: libFuzzer ends the process with exit().
inline vt::HeadlessRuntime& runtime() {
    static BareApp app;
    static vt::HeadlessRuntime* rt = [] {
        auto* r = new vt::HeadlessRuntime(app, vt::Size(640, 1136));
        r->getView()->setDesignResolutionSize(640, 1136, vt::ResolutionPolicy::FIXED_WIDTH);
        r->launch();
        return r;
    }();
    return *rt;
}

// Decodes every picture of the content into the texture cache, which keeps them for the
// process: a run that shows a picture for the first time would otherwise end with more allocated
// than it began with, and libFuzzer answers such a run with a leak check over the whole heap.
inline void preloadTextures() {
    std::error_code ec;
    const std::filesystem::path res = std::filesystem::path(VANTREL_CONTENT_DIR) / "res";
    for (auto it = std::filesystem::recursive_directory_iterator(res, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".png")
            vt::TextureCache::getInstance()->addImage(it->path().string());
    }
}

// Steps `n` frames, drawing only the last: drawing visits every node, which costs most of a
// frame, and one drawn frame reaches whatever the input put into the tree.
inline void stepFrames(int n, const std::function<void()>& beforeEachFrame = {}) {
    vt::HeadlessRuntime& rt = runtime();
    vt::Director* director = vt::Director::getInstance();
    for (int i = 0; i < n; ++i) {
        director->setRenderer(i + 1 == n ? &rt.getRenderer() : nullptr);
        if (beforeEachFrame)
            beforeEachFrame();
        rt.stepFrame();
    }
    director->setRenderer(&rt.getRenderer());
}

}  // namespace fuzz
