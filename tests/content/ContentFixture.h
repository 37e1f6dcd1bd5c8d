#pragma once
// Shared set-up of the content tests: the real content root with the game's search paths, and
// log lines collected so a test can show what the platform said about a failed load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::Log::setQuiet(true);
        vt::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        auto* files = vt::FileUtils::getInstance();
        files->reset();
        files->setResourceRoot(VANTREL_CONTENT_DIR);
        for (const char* p : {"res/ccbi", "res/csb", "res/plist"}) files->addSearchPath(p);
        vt::SpriteFrameCache::getInstance()->removeSpriteFrames();
        vt::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        vt::AutoreleasePool::getInstance().clear();  // what a frame would release
        vt::SpriteFrameCache::getInstance()->removeSpriteFrames();
        vt::TextureCache::getInstance()->removeAllTextures();
        vt::FileUtils::getInstance()->reset();
        vt::Log::setSink(nullptr);
        vt::Log::setQuiet(false);
    }
    std::string log() const {
        std::string all;
        for (const auto& l : logLines) all += l + "\n";
        return all;
    }
    std::vector<std::string> logLines;
};
