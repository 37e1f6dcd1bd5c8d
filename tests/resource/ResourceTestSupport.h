#pragma once
// Shared by the resource tests: a scratch folder per test, captured log lines, and a clean
// FileUtils / cache state around each test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"

namespace vt::test {

inline const std::string kResourceData = std::string(VANTREL_TEST_DATA_DIR) + "/resource/";

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-resource-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "";
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` in a forked child and gives its result (-1 when the child did not exit normally).
// A folder made here with mode 0300 takes new entries and renames but cannot be opened for
// reading, so the flush of the folder after a write fails, as on a failing disk. Root opens
// every folder, so under root the child runs as user nobody, owning `folder`; the folders
// above it must let others pass (0711).
inline int inChildThatCannotReadFolder(const std::string& folder, const std::function<int()>& body) {
    std::filesystem::create_directories(folder);
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root && ::chown(folder.c_str(), nobody, nobody) != 0)
        return -1;
    ::chmod(folder.c_str(), 0300);
    const pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            _exit(100);
        _exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0700);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LogCapture {
public:
    LogCapture() {
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        Log::setSink(nullptr);
        Log::setQuiet(false);
    }
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos)
                ++n;
        return n;
    }
    bool contains(const std::string& needle) const { return count(needle) > 0; }
    std::vector<std::string> lines;
};

// Every test starts and ends with empty caches and default paths.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
    }
    FileUtils& files = *FileUtils::getInstance();
    ScratchDir scratch;
    LogCapture logs;
};

}  // namespace vt::test
