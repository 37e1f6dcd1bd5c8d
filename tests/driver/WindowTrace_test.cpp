// The windowed (and the page's) trace writes music lines in the headless trace's wording, so a
// browser's sound calls compare line for line with a native headless run; and the lines a test of
// the real window waits on (a screen settled, a key handled, a window shape taken).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Layers/ScreenGate.h"
#include "WindowTrace.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioEngine.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace {

// A screen's root; the trace names it by its class.
class MenuScreen : public vt::Node {};

std::string tracePath() {
    return (std::filesystem::temp_directory_path() / ("vantrel-window-trace-" + std::to_string(::getpid())))
        .string();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowTrace, MusicLinesNameTheMusicAsTheHeadlessTraceDoes) {
    const std::string path = tracePath();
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

TEST(WindowTrace, ScreenLinesSayWhenAGateSettlesNotEachHold) {
    const std::string path = tracePath();
    vt::RecordingAudioEngine played;
    vt::AudioEngine::setInstance(&played);
    {
        WindowTrace trace;
        ASSERT_TRUE(trace.open(path));
        trace.attach();
        auto menu = vt::RefPtr<MenuScreen>::adopt(new MenuScreen());
        ScreenGate gate(menu.get());
        gate.hold();
        gate.hold();     // a second transition: still dead, no line
        gate.release();  // one hold left: no line
        gate.release();
        gate.release();  // nothing held: no line
        trace.key("Escape", true);
        trace.window(420, 1000, false);
        trace.detach();
        gate.hold();  // detached: no line
    }
    vt::AudioEngine::setInstance(nullptr);
    const std::string lines = readAll(path);
    std::filesystem::remove(path);
    const std::string dead = "\"type\":\"screen\",\"name\":\"MenuScreen\",\"settled\":false}";
    const std::string alive = "\"type\":\"screen\",\"name\":\"MenuScreen\",\"settled\":true}";
    const auto ours = lines.find(dead);
    ASSERT_NE(ours, std::string::npos) << lines;
    EXPECT_EQ(lines.find(dead, ours + 1), std::string::npos) << lines;
    const auto settled = lines.find(alive, ours);
    ASSERT_NE(settled, std::string::npos) << lines;
    EXPECT_EQ(lines.find(alive, settled + 1), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"type\":\"key\",\"key\":\"Escape\",\"down\":true}"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"type\":\"window\",\"width\":420,\"height\":1000,\"fullScreen\":false}"),
              std::string::npos)
        << lines;
}

}  // namespace
