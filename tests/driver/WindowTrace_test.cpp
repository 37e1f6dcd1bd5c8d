// The windowed (and the page's) trace writes music lines in the headless trace's wording, so a
// browser's sound calls compare line for line with a native headless run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowTrace.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioEngine.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowTrace, MusicLinesNameTheMusicAsTheHeadlessTraceDoes) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vantrel-window-trace-" + std::to_string(::getpid())))
            .string();
    vt::RecordingAudioEngine played;
    vt::AudioEngine::setInstance(&played);
    {
        WindowTrace trace;
        ASSERT_TRUE(trace.open(path));
        trace.attach();
        vt::AudioEngine* audio = vt::AudioEngine::getInstance();
        audio->playBackgroundMusic("res/sounds/background.mp3", true);
        audio->pauseBackgroundMusic();
        audio->resumeBackgroundMusic();
        audio->stopBackgroundMusic();
        audio->pauseBackgroundMusic();  // nothing plays: no file
        trace.detach();
    }
    vt::AudioEngine::setInstance(nullptr);
    const std::string lines = readAll(path);
    std::filesystem::remove(path);
    EXPECT_NE(lines.find("\"type\":\"music\",\"op\":\"play\",\"file\":\"res/sounds/background.mp3\"}"),
              std::string::npos);
    EXPECT_NE(lines.find("\"type\":\"music\",\"op\":\"pause\",\"file\":\"res/sounds/background.mp3\"}"),
              std::string::npos);
    EXPECT_NE(lines.find("\"type\":\"music\",\"op\":\"resume\",\"file\":\"res/sounds/background.mp3\"}"),
              std::string::npos);
    EXPECT_NE(lines.find("\"type\":\"music\",\"op\":\"stop\"}"), std::string::npos);
    EXPECT_NE(lines.rfind("\"type\":\"music\",\"op\":\"pause\"}"), std::string::npos);
    // And the engine underneath heard every call.
    EXPECT_EQ(played.requests().size(), 5u);
}

}  // namespace
