/*
 * Checks what the desktop answers when the game calls a host method: version and texts, first
 * launch, device identifier, opening addresses, sharing and best scores. Most calls go through
 * JavaCaller, which has no host set here and so turns to the single shared DesktopHost. Settings
 * and files live in a scratch folder that is emptied before each test and removed after it. The
 * host, the file utilities and the settings are shared by the whole process, so each test has to
 * put them back. Calling reset on the host or reload on the settings stands for a new start, after
 * which only what was saved may remain.
 */
#include "java/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "base/Version.h"
#include "java/JavaCaller.h"
#include "resource/FileUtils.h"
#include "storage/UserDefault.h"

namespace {

namespace fs = std::filesystem;
// JNI writes class names with slashes in place of dots.
constexpr const char* kHost = "com/vantrel/game/VantrelActivity";

// A file that cannot be opened gives an empty string, so a missing file fails the comparison
// instead of stopping the test.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("vantrel-desktophost-" + std::to_string(::getpid()));
        // A run that broke off may have left a folder of the same name, and old settings in it
        // would turn a first launch into a later one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        vt::FileUtils::getInstance()->setWritablePath(dir_.string());
        vt::DesktopHost::getInstance().reset();
        vt::JavaCaller::setHost(nullptr);  // no VM here: the desktop host answers
    }
    // The settings are reloaded after the file utilities are reset, so that values from this test
    // are not carried into the next; the folder goes last, when nothing uses it any more.
    void TearDown() override {
        vt::DesktopHost::getInstance().reset();
        vt::FileUtils::getInstance()->reset();
        vt::UserDefault::getInstance()->reload();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(DesktopHostTest, AnswersTheHostMethodsThroughTheCallFacility) {
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(kHost, "getAppVersionName", "()Ljava/lang/String;"),
              vt::buildVersion());
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(
                  kHost, "getText", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("rateText")}),
              vt::DesktopHost::kRateText);
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(kHost, "getIdfa", "()Ljava/lang/String;"), "");
    // An unknown method gives the same empty string as getIdfa, so the text alone does not show
    // whether a method exists.
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(kHost, "noSuchMethod", "()Ljava/lang/String;"), "");
    vt::DesktopHost::getInstance().setFirstLaunchOverride(true);
    EXPECT_TRUE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
    vt::DesktopHost::getInstance().setFirstLaunchOverride(false);
    EXPECT_FALSE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
}

TEST_F(DesktopHostTest, FirstLaunchIsWhenNoSettingsExistYet) {
    vt::UserDefault::getInstance()->reload();
    EXPECT_TRUE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
    vt::UserDefault::getInstance()->setIntegerForKey("gameOverCount", 1);
    // Without the flush the value would be in memory only, and the reload below, which reads the
    // saved settings again, would still find a first launch.
    ASSERT_TRUE(vt::UserDefault::getInstance()->flush());
    vt::UserDefault::getInstance()->reload();  // the next launch
    EXPECT_FALSE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
    // The override wins over the settings, which by now say that the game has run before.
    vt::DesktopHost::getInstance().setFirstLaunchOverride(true);  // --first-launch
    EXPECT_TRUE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
}

TEST_F(DesktopHostTest, KnowsTheVoidMethodsAndNothingElse) {
    // Asks the host directly, because the found flag does not come back through
    // callStaticVoidMethod.
    vt::DesktopHost& host = vt::DesktopHost::getInstance();
    for (const char* m : {"showLeaderboards", "startLoadingAd", "startBackgroundAd", "setBMEnable",
                          "showBMForRadio", "registerAdEvent"}) {
        EXPECT_TRUE(host.callStatic({kHost, m, "()V", {}}, vt::JavaReturn::Void).found) << m;
    }
    EXPECT_TRUE(host.callStatic({kHost, "share", "(I)V", {99}}, vt::JavaReturn::Void).found);
    EXPECT_TRUE(host.callStatic({kHost, "startOverAd", "(F)V", {0.4f}}, vt::JavaReturn::Void).found);
    EXPECT_FALSE(host.callStatic({kHost, "launchMissiles", "()V", {}}, vt::JavaReturn::Void).found);
}

TEST_F(DesktopHostTest, TheDeviceIdentifierIsMadeOnceAndKept) {
    const std::string id =
        vt::JavaCaller::callStaticStringMethod(kHost, "getDeviceID", "()Ljava/lang/String;");
    // The identifier is 32 lowercase hexadecimal digits. The file holds one newline more, which is
    // not part of the identifier and has to be taken off when it is read.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(readFile(dir_ / vt::DesktopHost::kDeviceIdFile), id + "\n");

    // The reset forgets the identifier in memory, so the same value afterwards can only come from
    // the file.
    vt::DesktopHost::getInstance().reset();  // a new process
    EXPECT_EQ(vt::DesktopHost::getInstance().deviceId(), id);

    // A damaged file gives a fresh identifier, which is kept in its place.
    std::ofstream(dir_ / vt::DesktopHost::kDeviceIdFile) << "not an id";
    // The temporary stream above closes at the end of its statement, so the damaged text is on
    // disk before the host looks again.
    vt::DesktopHost::getInstance().reset();
    const std::string fresh = vt::DesktopHost::getInstance().deviceId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(readFile(dir_ / vt::DesktopHost::kDeviceIdFile), fresh + "\n");
}

TEST_F(DesktopHostTest, OpenUrlHandsTheAddressToTheDesktopsOpener) {
    vt::DesktopHost& host = vt::DesktopHost::getInstance();
    // Without an opener the address is only logged.
    vt::JavaCaller::callStaticVoidMethod(kHost, "openURL", "(Ljava/lang/String;)V",
                                         {std::string("https://example.com/a")});
    std::vector<std::string> opened;
    // Returning true reports the address as opened. The expected text keeps its question mark,
    // ampersand and dollar sign, so the address has to arrive unchanged.
    host.setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    vt::JavaCaller::callStaticVoidMethod(kHost, "openURL", "(Ljava/lang/String;)V",
                                         {std::string("https://example.com/b?x=1&y=$(z)")});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/b?x=1&y=$(z)"});
    host.reset();
    vt::JavaCaller::callStaticVoidMethod(kHost, "openURL", "(Ljava/lang/String;)V",
                                         {std::string("https://example.com/c")});
    EXPECT_EQ(opened.size(), 1u) << "reset forgets the opener";
}

TEST_F(DesktopHostTest, ShareCopiesAShortScoreTextAndSaysSo) {
    vt::DesktopHost& host = vt::DesktopHost::getInstance();
    std::vector<std::string> notices, copied;
    // The list collects notices over the whole test, so the last comparison expects all three in
    // order and would also show an extra one.
    host.setNotice([&](const std::string& line) { notices.push_back(line); });
    host.setProjectPage("https://vantrel.example/");
    host.setClipboard([&](const std::string& text) {
        copied.push_back(text);
        return true;
    });
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {1234});
    // The text is put together from the score argument and the project page set above.
    EXPECT_EQ(copied, std::vector<std::string>{"I scored 1234 in Vantrel! https://vantrel.example/"});
    EXPECT_EQ(notices, std::vector<std::string>{"Score copied to the clipboard"});

    // A clipboard that refuses, and none at all: the player is told, nothing is claimed.
    host.setClipboard([](const std::string&) { return false; });
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {5});
    // An empty function means that there is no clipboard; the player gets the same notice as when
    // the clipboard returns false.
    host.setClipboard({});
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {6});
    EXPECT_EQ(notices,
              (std::vector<std::string>{"Score copied to the clipboard", "No clipboard to copy the score to",
                                        "No clipboard to copy the score to"}));
}

TEST_F(DesktopHostTest, LeaderboardsShowTheBestScoresOfThisInstallation) {
    vt::DesktopHost& host = vt::DesktopHost::getInstance();
    std::vector<std::string> notices;
    host.setNotice([&](const std::string& line) { notices.push_back(line); });
    vt::JavaCaller::callStaticVoidMethod(kHost, "showLeaderboards", "()V");
    // An empty list has a notice of its own instead of a heading with nothing after it.
    EXPECT_EQ(notices.back(), "No best scores yet");

    // Kept highest first, each once, five at most; nothing for a zero or a negative score.
    for (int score : {300, 0, 120, 300, 990, -4, 45, 700, 10, 500})
        vt::JavaCaller::callStaticVoidMethod(kHost, "submitScoreToLeaderBoards", "(I)V", {score});
    // The second 300 adds nothing. After 700 the list is full with 990, 700, 300, 120 and 45, so
    // 10 does not get in, and 500 then pushes out 45.
    EXPECT_EQ(host.localBestScores(), (std::vector<int>{990, 700, 500, 300, 120}));
    // Nothing here calls flush, so submitting a score has to save the list by itself for it to
    // outlast this reload.
    vt::UserDefault::getInstance()->reload();  // the next start reads them from the settings
    EXPECT_EQ(host.localBestScores(), (std::vector<int>{990, 700, 500, 300, 120}));
    vt::JavaCaller::callStaticVoidMethod(kHost, "showLeaderboards", "()V");
    EXPECT_EQ(notices.back(), "Best scores: 990, 700, 500, 300, 120");
}

}  // namespace
