// The phone's audio engine: each operation reaches the host's audio class as one static call,
// with full paths and the JNI signatures the host declares.
#include "backends/phone/HostAudioEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Log.h"
#include "java/JavaCaller.h"
#include "resource/FileUtils.h"

namespace vt::test {
namespace {

constexpr const char* kAudioClass = "com/vantrel/game/HostAudio";

// Answers like the host's audio class: ids from 7 up, music playing after play or resume.
class AudioHost : public JavaHost {
public:
    std::vector<std::string> calls;  // "method signature args"
    bool present = true;
    // Records the call before looking at present, so calls made to an absent class still count.
    // Any method name is reported as found; a misspelled one shows up only when calls is compared
    // with the expected strings.
    JavaResult callStatic(const JavaCall& call, JavaReturn) override {
        calls.push_back(call.className + "." + call.method + call.signature + call.argsJson());
        if (!present)
            return {};
        JavaResult r;
        r.found = true;
        if (call.method == "playEffect")
            r.integer = nextId++;
        if (call.method == "playBackgroundMusic" || call.method == "resumeBackgroundMusic")
            playing = true;
        if (call.method == "pauseBackgroundMusic" || call.method == "stopBackgroundMusic")
            playing = false;
        if (call.method == "isBackgroundMusicPlaying")
            r.boolean = playing;
        return r;
    }
    // Signed, so a test can make the host answer with a negative id. Starting at 7 keeps a real id
    // distinct from the 0 that means not played.
    int nextId = 7;
    bool playing = false;
};

// Points the shared file, Java and log hooks at this fixture's own folder, host and list, so a
// test reads back what the engine did from host_.calls and log_.
class HostAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: CTest runs the tests of this file side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / (std::string("vantrel-host-audio-") + info->name());
        std::filesystem::create_directories(root_ / "res/sounds");
        // These two are the only sounds that exist. One byte is enough, as the fake host never
        // opens them.
        for (const char* name : {"res/sounds/a.mp3", "res/sounds/music.mp3"})
            std::ofstream(root_ / name) << "x";
        FileUtils::getInstance()->setResourceRoot(root_.string());
        JavaCaller::setHost(&host_);
        Log::setSink([this](const std::string& line) { log_.push_back(line); });
    }
    // The host pointer and the sink's captured this refer to the fixture, so both are detached
    // before it is destroyed.
    void TearDown() override {
        JavaCaller::setHost(nullptr);
        Log::setSink({});
        FileUtils::getInstance()->reset();
        std::filesystem::remove_all(root_);
    }
    std::string path(const char* name) const { return (root_ / name).string(); }

    std::filesystem::path root_;
    AudioHost host_;
    std::vector<std::string> log_;
};

TEST_F(HostAudioEngineTest, EveryOperationIsOneHostCallWithItsSignature) {
    HostAudioEngine audio(kAudioClass);
    audio.preloadEffect("res/sounds/a.mp3");
    audio.preloadBackgroundMusic("res/sounds/music.mp3");
    audio.playBackgroundMusic("res/sounds/music.mp3", true);
    // The three floats are exact in binary, so the expected argument text is 1.5, -0.25 and 0.5
    // with no rounding digits.
    const unsigned id = audio.playEffect("res/sounds/a.mp3", true, 1.5f, -0.25f, 0.5f);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();

    EXPECT_EQ(id, 7u);
    // The engine is given relative names, but the host must receive them joined to root_ and
    // quoted as JSON strings.
    const std::string a = "\"" + path("res/sounds/a.mp3") + "\"";
    const std::string music = "\"" + path("res/sounds/music.mp3") + "\"";
    const std::string c = std::string(kAudioClass) + ".";
    const std::vector<std::string> expected = {
        c + "preloadEffect(Ljava/lang/String;)V[" + a + "]",
        c + "preloadBackgroundMusic(Ljava/lang/String;)V[" + music + "]",
        c + "playBackgroundMusic(Ljava/lang/String;Z)V[" + music + ",true]",
        c + "playEffect(Ljava/lang/String;ZFFF)I[" + a + ",true,1.5,-0.25,0.5]",
        c + "stopEffect(I)V[7]",
        c + "stopAllEffects()V[]",
        c + "pauseBackgroundMusic()V[]",
        c + "resumeBackgroundMusic()V[]",
        c + "stopBackgroundMusic()V[]",
    };
    EXPECT_EQ(host_.calls, expected);
    EXPECT_TRUE(log_.empty());
}

// The fake's flag starts false and flips on play and pause, so the expected answers run false,
// true, false.
TEST_F(HostAudioEngineTest, MusicStateIsTheHostsAnswer) {
    HostAudioEngine audio(kAudioClass);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("res/sounds/music.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// Four requests through three different operations name the same missing file, so a single log
// line shows that the report is kept per file, not per call or per operation.
TEST_F(HostAudioEngineTest, AMissingFileIsLoggedOnceAndNeverReachesTheHost) {
    HostAudioEngine audio(kAudioClass);
    EXPECT_EQ(audio.playEffect("res/sounds/none.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("res/sounds/none.mp3"), 0u);
    audio.playBackgroundMusic("res/sounds/none.mp3", true);
    audio.preloadEffect("res/sounds/none.mp3");
    EXPECT_TRUE(host_.calls.empty());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("res/sounds/none.mp3"), std::string::npos);
}

TEST_F(HostAudioEngineTest, AHostWithoutTheAudioClassPlaysNothingAndCrashesNothing) {
    host_.present = false;
    HostAudioEngine audio(kAudioClass);
    EXPECT_EQ(audio.playEffect("res/sounds/a.mp3"), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.stopEffect(0);  // an effect that never played is not asked for
    // The two calls are playEffect and isBackgroundMusicPlaying, recorded although the class is
    // absent; stopEffect(0) must not add a third.
    EXPECT_EQ(host_.calls.size(), 2u);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(HostAudioEngineTest, NegativeIdsFromTheHostMeanNotPlayed) {
    // The fake returns -3, which converted straight to a 32-bit unsigned would be 4294967293 and
    // look like a real id; the engine has to give 0 instead.
    host_.nextId = -3;
    HostAudioEngine audio(kAudioClass);
    EXPECT_EQ(audio.playEffect("res/sounds/a.mp3"), 0u);
}

}  // namespace
}  // namespace vt::test
