// The browser's sound engine over a fake Web Audio: what reaches the browser, and when.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/web/WebAudioEngine.h"
#include "backends/web/WebAudioOutput.h"
#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {
namespace {

// Web Audio as the engine sees it: a context that runs or not, and every call written down.
class FakeOutput : public WebAudioOutput {
public:
    // Tests change this flag directly to suspend the context, or through gesture() to start it.
    bool isRunning() const override { return running; }
    void decode(int sound, const std::string& path) override {
        // Keeps only the file name, so expectations do not depend on where the content folder is.
        // Without a slash, npos + 1 wraps to 0 and the whole path stays.
        calls.push_back("decode " + std::to_string(sound) + " " + path.substr(path.rfind('/') + 1));
    }
    void startEffect(unsigned id, int sound, bool loop, float pitch, float pan, float gain) override {
        // Pitch, pan and gain are written only if one of them differs from 1, 0 and 1, which keeps
        // the usual expectations short. to_string gives six decimals, as in "effect 1 sound 0
        // 1.000000/1.000000/1.000000".
        calls.push_back(
            "effect " + std::to_string(id) + " sound " + std::to_string(sound) + (loop ? " loop" : "") +
            (pitch != 1.0f || pan != 0.0f || gain != 1.0f
                 ? " " + std::to_string(pitch) + "/" + std::to_string(pan) + "/" + std::to_string(gain)
                 : ""));
    }
    void stopEffect(unsigned id) override { calls.push_back("stop effect " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stop effects"); }
    void startMusic(int sound, bool loop) override {
        calls.push_back("music " + std::to_string(sound) + (loop ? " loop" : ""));
    }
    void stopMusic() override { calls.push_back("stop music"); }
    void pauseMusic() override { calls.push_back("pause music"); }
    void resumeMusic() override { calls.push_back("resume music"); }

    // Plays the browser's part: decoding ends when the test says so, with success or failure.
    void decoded(int sound, bool ok = true) { events_.decodeEnded(sound, ok); }
    void gesture() {
        // The flag is set before the event, so an engine that asks isRunning() while handling it
        // gets the new answer.
        running = true;
        events_.running();
    }
    void musicReachedItsEnd() { events_.musicEnded(); }
    // Empties the record as it returns it, so each check sees only the calls made since the last
    // one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    bool running = false;
    std::vector<std::string> calls;
};

// Builds an engine over the fake output, with a clock that stands still until a test moves it. The
// engine owns the fake; `out` only borrows it and is valid as long as that engine lives.
class WebAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real content folder, because the engine looks for the files before it asks for a
        // decode.
        FileUtils::getInstance()->setResourceRoot(VANTREL_CONTENT_DIR);
        auto fake = std::make_unique<FakeOutput>();
        // Taken before the move below, which leaves `fake` empty.
        out = fake.get();
        audio = std::make_unique<WebAudioEngine>(std::move(fake), [this] { return now; });
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        Log::setSink(nullptr);
        Log::setQuiet(false);
        FileUtils::getInstance()->reset();
    }
    // Sounds are numbered in the order first asked for.
    void runningWithDecoded(std::initializer_list<const char*> files) {
        // Needs a new engine: sound i is files[i] only if no sound was asked for earlier. The
        // calls made on the way are thrown away, so a test starts with an empty record.
        out->gesture();
        for (const char* file : files) audio->preloadEffect(file);
        for (int i = 0; i < int(files.size()); ++i) out->decoded(i);
        out->take();
    }

    double now = 0;
    FakeOutput* out = nullptr;
    std::unique_ptr<WebAudioEngine> audio;
    std::vector<std::string> logs;
};

using Calls = std::vector<std::string>;

TEST_F(WebAudioEngineTest, BeforeTheFirstGestureEffectsAreDroppedAndTheMusicWaitsForIt) {
    audio->preloadBackgroundMusic("res/sounds/background.mp3");
    audio->playBackgroundMusic("res/sounds/background.mp3", true);
    // Id 0 means that nothing will play. The sound is still sent for decoding, as "decode 1" below
    // shows, so it is ready after the gesture.
    EXPECT_EQ(audio->playEffect("res/sounds/gameStart.mp3"), 0u);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());  // it starts with the gesture
    out->decoded(0);
    out->decoded(1);
    EXPECT_EQ(out->take(), (Calls{"decode 0 background.mp3", "decode 1 gameStart.mp3"}));

    out->gesture();
    EXPECT_EQ(out->take(), (Calls{"music 0 loop"}));  // and the dropped effect stays dropped
    EXPECT_EQ(audio->droppedBeforeGesture(), 1u);
    // The dropped effect used up no id, so the first one that plays gets 1.
    EXPECT_EQ(audio->playEffect("res/sounds/gameStart.mp3"), 1u);
    EXPECT_EQ(out->take(), (Calls{"effect 1 sound 1"}));
    out->gesture();  // running again after a hidden page: the music is not started twice
    EXPECT_EQ(out->take(), Calls{});
}

TEST_F(WebAudioEngineTest, AnEffectWaitingForItsSoundPlaysOnlyIfDecodedInTime) {
    struct Case {
        const char* what;
        double decodedAfter;
        bool decoded;
        Calls expected;
    };
    const Case cases[] = {
        {"in time", WebAudioEngine::LATEST_START - 0.01, true, {"effect 1 sound 0"}},
        {"too late", WebAudioEngine::LATEST_START + 0.05, true, {}},
        {"undecodable", 0.01, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an engine that has not decoded the sound yet, so the fixture is set up
        // again by hand and torn down at the end of the loop. The clock is not part of SetUp and
        // is set below.
        SetUp();
        out->gesture();
        now = 3.0;
        // The pan of 1 differs from the default, so the start call shows whether the parameters
        // were kept while the effect waited.
        EXPECT_EQ(audio->playEffect("res/sounds/good.mp3", false, 1.0f, 1.0f, 1.0f), 1u);
        EXPECT_EQ(out->take(), (Calls{"decode 0 good.mp3"}));
        now += c.decodedAfter;
        out->decoded(0, c.decoded);
        Calls expected = c.expected;
        if (!expected.empty())
            expected[0] += " 1.000000/1.000000/1.000000";
        EXPECT_EQ(out->take(), expected);
        // Once decoded, later effects start at once; an undecodable sound is never asked for again.
        EXPECT_EQ(audio->playEffect("res/sounds/good.mp3") != 0, c.decoded);
        // The sound that came too late is decoded by now and starts with one call. The undecodable
        // one makes none, neither a start nor another decode.
        EXPECT_EQ(out->take().size(), c.decoded ? 1u : 0u);
        TearDown();
    }
}

TEST_F(WebAudioEngineTest, StoppingForgetsEffectsThatWaitForTheirSound) {
    out->gesture();
    const unsigned first = audio->playEffect("res/sounds/good.mp3");
    const unsigned second = audio->playEffect("res/sounds/great.mp3");
    audio->playEffect("res/sounds/good.mp3");
    audio->stopEffect(first);
    // Effects 1 and 3 wait for this sound, but 1 has been stopped, so only 3 starts.
    out->decoded(0);
    audio->stopAllEffects();
    // Effect 2 was forgotten by stopAllEffects, so the end of its decoding brings no call.
    out->decoded(1);
    EXPECT_EQ(out->take(), (Calls{"decode 0 good.mp3", "decode 1 great.mp3", "stop effect 1",
                                  "effect 3 sound 0", "stop effects"}));
    // The second effect was accepted, so its silence comes from the stop and not from a refusal.
    EXPECT_NE(second, 0u);
}

TEST_F(WebAudioEngineTest, TheMusicFollowsTheGamesPauseResumeAndStop) {
    runningWithDecoded({"res/sounds/background.mp3"});
    audio->playBackgroundMusic("res/sounds/background.mp3", true);
    audio->pauseBackgroundMusic();
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    audio->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Seven requests give four calls: the second pause, the second resume and the resume after the
    // stop change nothing and are not passed on.
    EXPECT_EQ(out->take(), (Calls{"music 0 loop", "pause music", "resume music", "stop music"}));

    // Paused before it could start (suspended context): resuming starts it, once it is heard.
    out->running = false;
    audio->playBackgroundMusic("res/sounds/background.mp3", false);
    audio->pauseBackgroundMusic();
    out->gesture();
    // The gesture would start waiting music, but a paused one has to stay silent.
    EXPECT_EQ(out->take(), Calls{});
    audio->resumeBackgroundMusic();
    // A start and not "resume music", because the browser never had this music playing.
    EXPECT_EQ(out->take(), (Calls{"music 0"}));
    out->musicReachedItsEnd();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("res/sounds/background.mp3", true);
    // Music that ended by itself is still stopped before the new start.
    EXPECT_EQ(out->take(), (Calls{"stop music", "music 0 loop"}));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(WebAudioEngineTest, AMissingFileIsLoggedOnceAndNeverReachesTheBrowser) {
    out->gesture();
    EXPECT_EQ(audio->playEffect("res/sounds/none.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("res/sounds/none.mp3"), 0u);
    // The same missing file asked for as music; together with the two effects that makes three
    // requests for one log line.
    audio->playBackgroundMusic("res/sounds/none.mp3", true);
    audio->preloadEffect("res/sounds/good.mp3");
    audio->preloadEffect("res/sounds/good.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(out->take(), (Calls{"decode 0 good.mp3"}));  // each sound is decoded once
    int lines = 0;
    // The comparison adds 1 for a line that names the file as not found and 0 for others.
    for (const std::string& l : logs) lines += l.find("res/sounds/none.mp3 not found") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace vt
