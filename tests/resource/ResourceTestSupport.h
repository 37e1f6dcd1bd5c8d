#pragma once
// Shared by the resource tests: a scratch folder per test, captured log lines, and a clean
// FileUtils / cache state around each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
