#include "bridge/JniBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

#include <unistd.h>

#include "BridgeTestHost.h"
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
    struct Case {
        std::function<void()> call;
        std::vector<std::string> expected;
        const char* signature;
    };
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

TEST(Bridge, StartOverAdPassesTheSinglePrecisionProduct) {
    BridgeTestHost host;
    host.knows("startOverAd");
    startOverAd(1.7f);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(std::get<float>(host.calls[0].args[0]), 1.7f * 0.4f);
}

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

    const char* first = getAppVersionId();
    EXPECT_STREQ(first, "1.4.2");
    host.answerText("getAppVersionName", "1.5");
    const char* second = getAppVersionId();
    EXPECT_EQ(first, second) << "one static buffer";
    EXPECT_STREQ(second, "1.5");

    EXPECT_STREQ(getRateContent(), "Rate us!");
    EXPECT_EQ(host.calls.back().argsJson(), "[\"rateText\"]");
    std::unique_ptr<char[]> device(getDeviceId());
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_STREQ(device.get(), "dev-1");
    EXPECT_STREQ(idfa.get(), "idfa-1");
    EXPECT_TRUE(isFirstLaunch());
}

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
    std::unique_ptr<char[]> device(getDeviceId());
    std::unique_ptr<char[]> idfa(getIdfa());
    EXPECT_STREQ(device.get(), "");
    EXPECT_STREQ(idfa.get(), "");
    EXPECT_FALSE(isFirstLaunch());
    showAppshare(3);
    startOverAd(1);
    showBMView(1);
    EXPECT_EQ(host.calls.size(), 8u);  // each tried once; none threw or crashed
}

TEST(Bridge, TheStorePageIsASetting) {
    BridgeTestHost host;
    host.knows("openURL");
    const std::string before = getStorePageUrl();
    setStorePageUrl("https://store.example/vantrel");
    showAppRate();
    setStorePageUrl(before);
    EXPECT_EQ(host.callNames(), std::vector<std::string>{"openURL[\"https://store.example/vantrel\"]"});
}

}  // namespace

namespace {

TEST(HostCallbacks, RewardsAreCountedOnTheMainThreadAndKept) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vantrel-reward-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    vt::FileUtils::getInstance()->setWritablePath(dir.string());
    vt::UserDefault::getInstance()->reload();
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);

    std::thread host([] {
        HostCallbacks::rewardUser();
        HostCallbacks::rewardUser();
    });
    host.join();
    EXPECT_TRUE(HostCallbacks::run("rewardUser"));
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey(HostCallbacks::kRewardKey, 0), 0)
        << "the host's thread never touches the settings";
    vt::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey(HostCallbacks::kRewardKey, 0), 3);
    vt::UserDefault::getInstance()->reload();  // as after the app was killed
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey(HostCallbacks::kRewardKey, 0), 3);

    vt::Director::getInstance()->reset();
    vt::FileUtils::getInstance()->reset();
    vt::UserDefault::getInstance()->reload();
    fs::remove_all(dir);
}

}  // namespace
