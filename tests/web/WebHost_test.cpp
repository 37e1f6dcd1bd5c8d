// The browser's host with its real JavaScript side, under node, which has neither a share sheet,
// a clipboard nor tabs: every call still answers, says why it did nothing, and fails nothing.
#include "backends/web/WebHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Log.h"
#include "base/Version.h"
#include "java/DesktopHost.h"
#include "java/JavaCaller.h"
#include "resource/FileUtils.h"
#include "storage/UserDefault.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
constexpr const char* kHost = "com/vantrel/game/VantrelActivity";

// GoogleTest makes a new object of this fixture for each test, so notices and logs start empty and
// the counts in one test owe nothing to another.
class WebHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number in the name keeps two runs at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("vantrel-webhost-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        FileUtils::getInstance()->setWritablePath(dir_.string());
        UserDefault::getInstance()->reload();
        DesktopHost::getInstance().reset();
        WebHost::getInstance().install();
        // The callback writes into this fixture, as the log sink below does, so both must be taken
        // out again before the object dies; TearDown does that.
        WebHost::getInstance().setNotice([this](const std::string& line) { notices.push_back(line); });
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this object, so it goes first and nothing logged by the
        // steps below can reach it.
        Log::setSink(nullptr);
        Log::setQuiet(false);
        WebHost::getInstance().setNotice({});
        JavaCaller::setHost(nullptr);
        DesktopHost::getInstance().reset();
        FileUtils::getInstance()->reset();
        UserDefault::getInstance()->reload();
        fs::remove_all(dir_);
    }
    // Looks for the text anywhere within a line, so a test need not know what the logger puts
    // round it; one matching line is enough.
    bool logged(const std::string& text) const {
        for (const std::string& l : logs)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    fs::path dir_;
    std::vector<std::string> notices, logs;
};

TEST_F(WebHostTest, WithNoWayToShareTheScoreTextIsLoggedAndThePlayerTold) {
    JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {1234});
    EXPECT_EQ(notices, std::vector<std::string>{"No way to share from this browser"});
    EXPECT_TRUE(logged("I scored 1234 in Vantrel!"));
    // The share has ended: the next one is tried afresh, not refused as still under way.
    JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {99});
    // The list is not cleared in between, so two notices mean one for each share.
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_TRUE(logged("I scored 99 in Vantrel!"));
}

TEST_F(WebHostTest, OnlyWebAddressesAreOpenedAndAFailedOpenIsLogged) {
    const struct {
        const char* url;
        const char* line;
    } cases[] = {
        {"https://example.org/vantrel", "the browser did not open https://example.org/vantrel"},
        {"javascript:alert(1)", "javascript:alert(1) is not a web address"},
        {"data:text/html,hi", "is not a web address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this the line left by the javascript: case would also satisfy the data: case,
        // which looks for the tail of the same message.
        logs.clear();
        JavaCaller::callStaticVoidMethod(kHost, "openURL", "(Ljava/lang/String;)V", {std::string(c.url)});
        EXPECT_TRUE(logged(c.line));
    }
}

TEST_F(WebHostTest, TheRestIsAnsweredAsOnTheDesktop) {
    EXPECT_EQ(JavaCaller::callStaticStringMethod(kHost, "getAppVersionName", "()Ljava/lang/String;"),
              buildVersion());
    // An unknown method gives back an empty string instead of a failure.
    EXPECT_EQ(JavaCaller::callStaticStringMethod(kHost, "noSuchMethod", "()Ljava/lang/String;"), "");
    JavaCaller::callStaticVoidMethod(kHost, "submitScoreToLeaderBoards", "(I)V", {50});
    JavaCaller::callStaticVoidMethod(kHost, "submitScoreToLeaderBoards", "(I)V", {70});
    JavaCaller::callStaticVoidMethod(kHost, "showLeaderboards", "()V");
    // The scores went in as 50, then 70, and come out highest first.
    EXPECT_EQ(notices, std::vector<std::string>{"Best scores: 70, 50"});
    JavaCaller::callStaticVoidMethod(kHost, "startOverAd", "()V");  // logged, nothing else
    // This is still the one notice from the leaderboard call.
    EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace vt
