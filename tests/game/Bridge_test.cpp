/*
 * Checks the game's bridge to its Java host in both directions. For outgoing calls a recording
 * host stands in for Java, and the tests compare method names, JSON arguments, signatures and
 * returned texts with what the game asked for. For incoming rewards the fixture calls
 * HostCallbacks, mostly from threads of its own, and reads the settings file apart from the store
 * to see what was really written. The log sink, renderer, writable folder and store are shared by
 * the whole process, so the fixture sets them up and puts them back around its tests.
 */
#include "bridge/JniBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <rapidjson/document.h>

#include "BridgeTestHost.h"
#include "base/Log.h"
#include "bridge/HostCallbacks.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "storage/UserDefault.h"

namespace {

using vttest::BridgeTestHost;

TEST(Bridge, EachOutgoingCallReachesItsHostMethodWithItsArguments) {
    BridgeTestHost host;
    for (const char* m : {"reportOverBestScoreForAppsFlyer", "openURL", "share", "showLeaderboards",
                          "submitScoreToLeaderBoards", "startLoadingAd", "startOverAd", "startBackgroundAd",
                          "setBMEnable", "showBMForRadio", "registerAdEvent"}) {
        host.knows(m);
    }
    // An empty expected list means that the host must not be reached at all; the signature is then
    // not compared. The host records a call before it looks for an answer, so even a call to an
    // unknown method would show up.
    struct Case {
        std::function<void()> call;
        std::vector<std::string> expected;
        const char* signature;
    };
    // Shared scores lose their fraction toward zero: 99.99 gives 99 and -2.5 gives -2, where
    // rounding down would give -3. startOverAd sends its argument times 0.4, so 1.7 arrives as
    // 0.68. showBMView sends nothing for a negative number and the same call without arguments for
    // 0 and 7.
    const Case cases[] = {
        {[] { reportOverBestScoreForAppsFlyer(321); }, {"reportOverBestScoreForAppsFlyer[321]"}, "(I)V"},
        {[] { showAppRate(); }, {"openURL[\"" + getStorePageUrl() + "\"]"}, "(Ljava/lang/String;)V"},
        {[] { showAppshare(99.99f); }, {"share[99]"}, "(I)V"},
        {[] { showAppshare(-2.5f); }, {"share[-2]"}, "(I)V"},
        {[] { showAppshare(123.9f); }, {"share[123]"}, "(I)V"},
        {[] { showAppRank(); }, {"showLeaderboards[]"}, "()V"},
        {[] { reportHighScoreToGameCenter(5000); }, {"submitScoreToLeaderBoards[5000]"}, "(I)V"},
        {[] { startLoadingAd(); }, {"startLoadingAd[]"}, "()V"},
        {[] { startOverAd(1.0f); }, {"startOverAd[0.4]"}, "(F)V"},
        {[] { startOverAd(1.7f); }, {"startOverAd[0.68]"}, "(F)V"},
        {[] { startBackgroundAd(); }, {}, ""},
        {[] { showPauseAd(); }, {}, ""},
        {[] { showRestartAd(); }, {"startBackgroundAd[]"}, "()V"},
        {[] { showBMView(-1); }, {}, ""},
        {[] { showBMView(0); }, {"setBMEnable[]"}, "()V"},
        {[] { showBMView(7); }, {"setBMEnable[]"}, "()V"},
        {[] { showBMForRadio(); }, {"showBMForRadio[]"}, "()V"},
        {[] { registerAdEvent(); }, {"registerAdEvent[]"}, "()V"},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        c.call();
        EXPECT_EQ(host.callNames(), c.expected);
        if (!host.calls.empty()) {
            EXPECT_EQ(host.calls[0].signature, c.signature);
            EXPECT_EQ(host.calls[0].className, kHostClassName);
        }
    }
}

// The JSON text 0.68 would hide a difference in the last bits, so the raw argument is compared.
// std::get<float> also throws if the argument was stored as another type, such as double.
TEST(Bridge, StartOverAdPassesTheSinglePrecisionProduct) {
    BridgeTestHost host;
    host.knows("startOverAd");
    startOverAd(1.7f);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(std::get<float>(host.calls[0].args[0]), 1.7f * 0.4f);
}

// Converting NaN or a float beyond int's range to int is undefined in C++, so the limits have to
// be applied before the cast. NaN becomes 0 and the two huge values become the ends of int.
TEST(Bridge, ShareKeepsAbsurdScoresInsideInt) {
    BridgeTestHost host;
    host.knows("share");
    showAppshare(std::nanf(""));
    showAppshare(1e20f);
    showAppshare(-1e20f);
    EXPECT_EQ(host.callNames(),
              (std::vector<std::string>{"share[0]",
                                        "share[" + std::to_string(std::numeric_limits<int>::max()) + "]",
                                        "share[" + std::to_string(std::numeric_limits<int>::min()) + "]"}));
}

TEST(Bridge, TextResultsAndTheirBuffers) {
    BridgeTestHost host;
    host.answerText("getAppVersionName", "1.4.2");
    host.answerText("getText", "Rate us!");
    host.answerText("getDeviceID", "dev-1");
    host.answerText("getIdfa", "idfa-1");
    host.answerBool("isFirstLaunch", true);

    // After the second call this pointer reads "1.5" as well, so a caller that wants to keep a
    // version text has to copy it before asking again.
    const char* first = getAppVersionId();
    EXPECT_STREQ(first, "1.4.2");
    host.answerText("getAppVersionName", "1.5");
    const char* second = getAppVersionId();
    EXPECT_EQ(first, second) << "one static buffer";
    EXPECT_STREQ(second, "1.5");

    EXPECT_STREQ(getRateContent(), "Rate us!");
    EXPECT_EQ(host.calls.back().argsJson(), "[\"rateText\"]");
    // Unlike the version text, these two are new arrays that belong to the caller, who must
    // release them with delete[]; unique_ptr<char[]> does so.
    std::unique_ptr<char[]> device(getDeviceId());
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_STREQ(device.get(), "dev-1");
    EXPECT_STREQ(idfa.get(), "idfa-1");
    EXPECT_TRUE(isFirstLaunch());
}

// The version keeps at most 49 bytes and the two identifiers at most 99, not counting the closing
// NUL.
TEST(Bridge, LongValuesAreCutAtTheLastWholeCharacter) {
    BridgeTestHost host;
    std::string version;
    for (int i = 0; i < 30; ++i) version += "\xC3\xA9";  // 60 bytes of 2-byte characters
    host.answerText("getAppVersionName", version);
    EXPECT_EQ(std::strlen(getAppVersionId()), 48u);  // 49 would split a character
    EXPECT_EQ(std::string(getAppVersionId()), version.substr(0, 48));

    host.answerText("getDeviceID", std::string(150, 'd'));
    std::unique_ptr<char[]> device(getDeviceId());
    EXPECT_EQ(std::string(device.get()), std::string(99, 'd'));

    // A plain cut at 99 bytes would keep one byte of the three-byte character at the end, so the
    // whole character goes and 98 bytes stay.
    host.answerText("getIdfa", std::string(98, 'a') + "\xE4\xB8\xAD");  // 101 bytes
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_EQ(std::string(idfa.get()), std::string(98, 'a'));

    host.answerText("getAppVersionName", std::string(49, 'v'));  // exactly fits
    EXPECT_EQ(std::string(getAppVersionId()), std::string(49, 'v'));
}

TEST(Bridge, AHostWithoutTheMethodsGivesTheEmptyDefaults) {
    BridgeTestHost host;  // knows nothing
    EXPECT_STREQ(getAppVersionId(), "");
    EXPECT_STREQ(getRateContent(), "");
    // Without an answer the result is still an array holding an empty text, not null, so callers
    // can read and delete it as usual.
    std::unique_ptr<char[]> device(getDeviceId());
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_STREQ(device.get(), "");
    EXPECT_STREQ(idfa.get(), "");
    EXPECT_FALSE(isFirstLaunch());
    showAppshare(3);
    startOverAd(1);
    showBMView(1);
    // Four texts, one boolean and three plain calls make eight; a second attempt after a missing
    // method would raise the count.
    EXPECT_EQ(host.calls.size(), 8u);  // each tried once; none threw or crashed
}

TEST(Bridge, TextAnswersWithANulByteAreBadAnswersNotCutOnes) {
    BridgeTestHost host;
    // The length is given because a string built from the bare literal would end at "abc" and
    // carry no NUL byte. The expected result is an empty text, not "abc".
    const std::string withNul("abc\0def", 7);
    for (const char* m : {"getAppVersionName", "getText", "getDeviceID", "getIdfa"})
        host.answerText(m, withNul);
    EXPECT_STREQ(getAppVersionId(), "");
    EXPECT_STREQ(getRateContent(), "");
    std::unique_ptr<char[]> device(getDeviceId());
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_STREQ(device.get(), "");
    EXPECT_STREQ(idfa.get(), "");
}

TEST(Bridge, TheStorePageIsASetting) {
    BridgeTestHost host;
    host.knows("openURL");
    // Copied into a string before the setting changes, then put back so that later tests see the
    // address they started with.
    const std::string before = getStorePageUrl();
    setStorePageUrl("https://store.example/vantrel");
    showAppRate();
    setStorePageUrl(before);
    EXPECT_EQ(host.callNames(), std::vector<std::string>{"openURL[\"https://store.example/vantrel\"]"});
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// "flushNum" as the settings file on disk holds it, read apart from the store.
int rewardsOnDisk(const fs::path& dir) {
    std::ifstream in(dir / vt::UserDefault::FILE_NAME);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // A missing file gives an empty text, which RapidJSON reports as a parse error, so no file and
    // no reward yet both read as 0. IsObject has to come before HasMember, which may only be asked
    // of an object.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(HostCallbacks::kRewardKey))
        return 0;
    return doc[HostCallbacks::kRewardKey].GetInt();
}

class HostRewards : public ::testing::Test {
protected:
    // The folder setting is reset before the store reloads, so a test starts with a store that has
    // no place until it calls placeStore.
    void SetUp() override {
        fs::remove_all(dir_);
        vt::FileUtils::getInstance()->reset();
        vt::UserDefault::getInstance()->reload();
        vt::Director::getInstance()->setRenderer(&renderer_);
        // rfind with position 0 matches only at the start of the line, so other log lines are left
        // out of writes_.
        vt::Log::setSink([this](const std::string& line) {
            if (line.rfind("rewardUser:", 0) == 0)
                writes_.push_back(line);
        });
    }
    // The sink holds this fixture's pointer and the director holds its renderer, so both are let
    // go before the fixture is destroyed.
    void TearDown() override {
        vt::Log::setSink({});
        vt::Director::getInstance()->reset();
        vt::FileUtils::getInstance()->reset();
        vt::UserDefault::getInstance()->reload();
        fs::remove_all(dir_);
    }
    void placeStore() {
        vt::FileUtils::getInstance()->setWritablePath(dir_.string());
        vt::UserDefault::getInstance()->reload();
    }
    static void frame() { vt::Director::getInstance()->mainLoop(1.0f / 60); }

    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path dir_ = fs::temp_directory_path() / ("vantrel-reward-" + std::to_string(::getpid()));
    vt::NullRenderer renderer_;
    std::vector<std::string> writes_;
};

// A phone may end an app in the background at any moment, with no frame to come.
TEST_F(HostRewards, ARewardIsOnDiskWhenTheCallbackReturnsWithNoFrameRun) {
    placeStore();
    std::thread host([] {
        HostCallbacks::rewardUser();
        HostCallbacks::rewardUser();
    });
    // Joining ends both calls without running a frame, so the 2 read next can only come from a
    // write made inside the callback.
    host.join();
    EXPECT_EQ(rewardsOnDisk(dir_), 2);
    EXPECT_TRUE(HostCallbacks::run("rewardUser"));
    EXPECT_EQ(rewardsOnDisk(dir_), 3);
    frame();
    EXPECT_EQ(rewardsOnDisk(dir_), 3) << "no reward is counted twice";
    vt::UserDefault::getInstance()->reload();  // as after the app was killed
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey(HostCallbacks::kRewardKey, 0), 3);
}

// Host threads and the main thread change the store at once; the store's lock keeps every change.
TEST_F(HostRewards, RewardsFromManyThreadsWhileTheMainThreadWritesLoseNothing) {
    placeStore();
    vt::UserDefault* settings = vt::UserDefault::getInstance();
    std::vector<std::thread> hosts;
    for (int t = 0; t < 6; ++t) {
        hosts.emplace_back([] {
            for (int i = 0; i < 20; ++i) HostCallbacks::rewardUser();
        });
    }
    for (int i = 1; i <= 50; ++i) {
        // The guard lives to the end of the pass, so reading, adding, storing and flushing form
        // one step. Reward threads get the store between passes.
        const auto held = settings->lock();
        settings->setIntegerForKey("gameOverCount", settings->getIntegerForKey("gameOverCount", 0) + 1);
        settings->flush();
    }
    for (std::thread& h : hosts) h.join();
    // Six threads with 20 rewards each give 120.
    EXPECT_EQ(rewardsOnDisk(dir_), 120);
    // Reloading drops the values in memory, so both counts below come from the file.
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("gameOverCount", 0), 50);
    EXPECT_EQ(settings->getIntegerForKey(HostCallbacks::kRewardKey, 0), 120);
}

// Before a runtime has set the writable folder the store has no place yet: the rewards wait,
// counted, and the next frame writes them all at once.
TEST_F(HostRewards, RewardsBeforeTheStoreIsPlacedWaitForOneWriteOnTheNextFrame) {
    std::thread host([] {
        for (int i = 0; i < 10000; ++i) HostCallbacks::rewardUser();
    });
    host.join();
    EXPECT_TRUE(writes_.empty());
    // placeStore reloads the store, so the waiting count has to outlive a reload to reach 10000 on
    // disk.
    placeStore();
    frame();
    EXPECT_EQ(rewardsOnDisk(dir_), 10000);
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(writes_[0], "rewardUser: flushNum = 10000 (10000 rewards)");
    // Nothing waits any more, so a further frame must not write again.
    frame();
    EXPECT_EQ(writes_.size(), 1u);
}

}  // namespace
