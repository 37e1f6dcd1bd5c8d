// The recording engine: what the game asked for, in order, and the music state it implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "AllocationCounter.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioEngine.h"

namespace vt::test {
namespace {

using Kind = RecordingAudioEngine::Request::Kind;

// Requests name their files by views of the engine's own copies of the names: a copy of the
// engine would hand out views of another engine's names.
static_assert(!std::is_copy_constructible_v<RecordingAudioEngine> &&
              !std::is_copy_assignable_v<RecordingAudioEngine>);

TEST(RecordingAudioEngine, RecordsEveryRequestWithItsParameters) {
    RecordingAudioEngine audio;
    audio.preloadBackgroundMusic("music.mp3");
    audio.preloadEffect("click.mp3");
    audio.playBackgroundMusic("music.mp3", true);
    const unsigned first = audio.playEffect("click.mp3", false, 1.5f, -0.5f, 0.25f);
    const unsigned second = audio.playEffect("loop.mp3", true);
    audio.stopEffect(first);
    audio.stopAllEffects();
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();

    // Ids count from 1, which leaves 0 for requests that concern no single effect.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    struct Expected {
        Kind kind;
        std::string file;
        bool loop;
        float pitch, pan, gain;
        unsigned id;
    };
    // Parameters that a request does not use stay at their defaults: pitch 1, pan 0, gain 1, no
    // loop. Pausing and resuming carry the name of the music they act on, while stopping leaves
    // the name empty; stopping one effect identifies it by id alone.
    const Expected expected[] = {
        {Kind::PRELOAD_MUSIC, "music.mp3", false, 1, 0, 1, 0},
        {Kind::PRELOAD_EFFECT, "click.mp3", false, 1, 0, 1, 0},
        {Kind::PLAY_MUSIC, "music.mp3", true, 1, 0, 1, 0},
        {Kind::PLAY_EFFECT, "click.mp3", false, 1.5f, -0.5f, 0.25f, 1},
        {Kind::PLAY_EFFECT, "loop.mp3", true, 1, 0, 1, 2},
        {Kind::STOP_EFFECT, "", false, 1, 0, 1, 1},
        {Kind::STOP_ALL_EFFECTS, "", false, 1, 0, 1, 0},
        {Kind::PAUSE_MUSIC, "music.mp3", false, 1, 0, 1, 0},
        {Kind::RESUME_MUSIC, "music.mp3", false, 1, 0, 1, 0},
        {Kind::STOP_MUSIC, "", false, 1, 0, 1, 0},
    };
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(audio.requests().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& got = audio.requests()[i];
        EXPECT_EQ(got.kind, expected[i].kind);
        EXPECT_EQ(got.file, expected[i].file);
        EXPECT_EQ(got.loop, expected[i].loop);
        EXPECT_FLOAT_EQ(got.pitch, expected[i].pitch);
        EXPECT_FLOAT_EQ(got.pan, expected[i].pan);
        EXPECT_FLOAT_EQ(got.gain, expected[i].gain);
        EXPECT_EQ(got.effectId, expected[i].id);
    }
}

TEST(RecordingAudioEngine, MusicPlayingStateFollowsTheRequests) {
    RecordingAudioEngine audio;
    struct Step {
        void (*apply)(RecordingAudioEngine&);
        bool playing;
    };
    // One engine goes through all the steps, so each row depends on those before it. Resuming
    // brings music back only after a pause: with nothing played, or after a stop, it changes
    // nothing.
    const Step steps[] = {
        {[](RecordingAudioEngine&) {}, false},
        {[](RecordingAudioEngine& a) { a.resumeBackgroundMusic(); }, false},  // nothing to resume
        {[](RecordingAudioEngine& a) { a.playBackgroundMusic("m.mp3", true); }, true},
        {[](RecordingAudioEngine& a) { a.pauseBackgroundMusic(); }, false},
        {[](RecordingAudioEngine& a) { a.resumeBackgroundMusic(); }, true},
        {[](RecordingAudioEngine& a) { a.stopBackgroundMusic(); }, false},
        {[](RecordingAudioEngine& a) { a.resumeBackgroundMusic(); }, false},  // stopped stays stopped
        {[](RecordingAudioEngine& a) { a.playBackgroundMusic("m.mp3", false); }, true},
        {[](RecordingAudioEngine& a) { a.playEffect("e.mp3"); }, true},  // effects leave music alone
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].apply(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), steps[i].playing) << "step " << i;
    }
}

TEST(RecordingAudioEngine, ClearForgetsRequestsButIdsKeepGrowing) {
    RecordingAudioEngine audio;
    audio.playEffect("a.mp3");
    audio.playBackgroundMusic("m.mp3", true);
    audio.clear();
    EXPECT_TRUE(audio.requests().empty());
    // Clearing drops the history and not the state drawn from it, so the music still counts as
    // playing.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // a.mp3 took id 1 and the music takes none. Because clearing does not restart the count, an id
    // kept from before can never name a newer effect.
    EXPECT_EQ(audio.playEffect("b.mp3"), 2u);
}

TEST(RecordingAudioEngine, ObserverSeesEachRequestAsItIsRecorded) {
    RecordingAudioEngine audio;
    std::vector<std::string> seen;
    // Called after the request is stored: what it gets is the last entry of the history itself.
    // The name is copied into a string because the request only holds a view of it.
    audio.setObserver([&](const RecordingAudioEngine::Request& r) {
        seen.push_back(std::string(r.file) + (r.loop ? " loop" : ""));
        EXPECT_EQ(&r, &audio.requests().back());
    });
    audio.playEffect("a.mp3", true);
    audio.playBackgroundMusic("m.mp3", false);
    // Null takes the observer off, so the request after it is missing from the list.
    audio.setObserver(nullptr);
    audio.stopAllEffects();
    EXPECT_EQ(seen, (std::vector<std::string>{"a.mp3 loop", "m.mp3"}));
}

// A long headless run asks for a sound every few frames: the history keeps the latest requests
// in order and forgets the oldest, so its memory stays flat; the observer still sees them all.
TEST(RecordingAudioEngine, ALongRunKeepsTheLatestRequestsInBoundedMemory) {
    RecordingAudioEngine audio;
    std::size_t seen = 0;
    audio.setObserver([&](const RecordingAudioEngine::Request&) { ++seen; });
    const std::size_t kept = RecordingAudioEngine::KEPT_REQUESTS;
    std::size_t capacity = 0;
    for (std::size_t i = 1; i <= 100 * kept; ++i) {
        audio.playEffect("res/sounds/effect_number_" + std::to_string(i) + ".mp3");
        // The history may grow to twice the promised length before old entries go, so it need not
        // be trimmed at every request, but the latest KEPT_REQUESTS are there at any moment.
        ASSERT_GE(audio.requests().size(), std::min(i, kept));
        ASSERT_LE(audio.requests().size(), 2 * kept);
        // Measured after four times the kept length, when the history must have reached its full
        // size. The 96 further lengths may not change it.
        if (i == 4 * kept)
            capacity = audio.requests().capacity();
    }
    EXPECT_EQ(audio.requests().capacity(), capacity) << "the history stopped growing";
    // Trimming drops entries from the history only; the observer was told of every one.
    EXPECT_EQ(seen, 100 * kept);
    const auto& requests = audio.requests();
    EXPECT_EQ(requests.back().file, "res/sounds/effect_number_" + std::to_string(100 * kept) + ".mp3");
    // Only effects are played here, so ids without a gap prove that what is left is one unbroken
    // run, ending with the newest request.
    for (std::size_t i = 1; i < requests.size(); ++i)
        ASSERT_EQ(requests[i].effectId, requests[i - 1].effectId + 1);
}

// A headless run asks for the same few sounds again and again: after the first time, asking
// copies no name, and each request still names its own file, through trims of the history too.
TEST(RecordingAudioEngine, ASoundAskedForAgainCopiesNoName) {
    RecordingAudioEngine audio;
    const std::string names[] = {"res/sounds/effect_number_1.mp3", "res/sounds/background.mp3",
                                 "res/sounds/unbelievable.mp3"};
    // Asks for each name once before the counter starts, so the copies made on first use are not
    // counted.
    audio.playEffect(names[0]);
    audio.playBackgroundMusic(names[1], true);
    audio.playEffect(names[2]);
    AllocationCounter counter;
    // More than the history ever holds, so it is trimmed while the allocations are being counted.
    // The count of 0 therefore covers trimming and the history's own storage as well as the names.
    const std::size_t requests = 3 * RecordingAudioEngine::KEPT_REQUESTS;
    for (std::size_t i = 0; i < requests; ++i) {
        // Turns 0, 3, 6 play the first name, turns 1, 4, 7 pause the music with the second, and
        // turns 2, 5, 8 play the third. The request at position n thus has to carry names[n % 3].
        if (i % 3 == 1)
            audio.pauseBackgroundMusic();  // names the music playing
        else
            audio.playEffect(names[i % 3]);
    }
    EXPECT_EQ(counter.count(), 0u);
    const auto& kept = audio.requests();
    ASSERT_GE(kept.size(), RecordingAudioEngine::KEPT_REQUESTS);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Finds the number of the request behind entry i by counting from the end. If 1.5 times
        // the kept length K is left of the 3K requests, entry 0 is request 1.5K. The three
        // requests made before counting have dropped out by then.
        const std::size_t n = requests - kept.size() + i;
        ASSERT_EQ(kept[i].file, names[n % 3]) << "request " << n;
    }
}

TEST(AudioEngine, DefaultInstanceRecordsAndAnInstalledOneReplacesIt) {
    AudioEngine* fallback = AudioEngine::getInstance();
    ASSERT_NE(fallback, nullptr);
    // With nothing installed, the engine handed out is itself a recording one, so playing a sound
    // needs no set-up.
    auto* recording = dynamic_cast<RecordingAudioEngine*>(fallback);
    ASSERT_NE(recording, nullptr);

    RecordingAudioEngine installed;
    AudioEngine::setInstance(&installed);
    AudioEngine::getInstance()->playEffect("x.mp3");
    EXPECT_EQ(installed.requests().size(), 1u);
    // Done before the local engine goes out of scope, since the shared pointer would otherwise
    // outlive it. Null brings back the same default instance as before.
    AudioEngine::setInstance(nullptr);
    EXPECT_EQ(AudioEngine::getInstance(), fallback);
}

}  // namespace
}  // namespace vt::test
