/*
 * Runs the reporting tool against a local HTTP server and a fake host, and compares the exact
 * paths that arrive. A report goes from the tool to the HTTP client, and both its answer and the
 * host's queued callbacks are handled while the director steps frames, so a test has to step
 * frames before it looks at results. The tool, the client and the director are shared by the whole
 * process. Each test therefore sets them up afresh and takes them down again, and time comes from
 * a clock the test moves by hand.
 */
#include "NetLogTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../net/TestHttpServer.h"
#include "BridgeTestHost.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "bridge/HostCallbacks.h"
#include "bridge/HostEventQueue.h"
#include "net/HttpClient.h"
#include "render/NullRenderer.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace {

using vttest::BridgeTestHost;
using vttest::TestHttpServer;
using Clock = std::chrono::steady_clock;

class NetLogToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::Director::getInstance()->setRenderer(&renderer_);
        // This size reappears as frame_width and frame_height in the device report.
        vt::Director::getInstance()->setOpenGLView(vt::GLView::create(vt::Size(1080, 2340)));
        // The space, the ampersand and the hash would break a query string, so the expected URLs
        // show them escaped.
        host_.answerText("getDeviceID", "dev 1&x#");
        host_.answerText("getIdfa", "idfa-1");
        host_.answerText("getAppVersionName", "1.4.2");
        host_.answerBool("isFirstLaunch", true);
        host_.knows("showBMForRadio");
        vt::HttpClient::getInstance()->setTimeouts(1000, 1500);
        // The extra slash must be trimmed, or the paths would start with two.
        NetLogTool::setBaseUrl(server_.baseUrl() + "/");
        // A new instance starts with all parameters at zero and no open time from an earlier test.
        NetLogTool::destroyInstance();
        tool_ = NetLogTool::getInstance();
        // The clock reads now_ through this fixture, so the instance must not outlive it. TearDown
        // destroys it.
        tool_->setClock([this] { return now_; });
        tool_->updateLogGameTime(true);  // open time = now_
        // Setting the open time sends a report as well. It is waited for and cleared, so that a
        // test starts with an empty list.
        settle(1);
        server_.clearPaths();
    }
    void TearDown() override {
        // The client goes before the tool that its answers are applied to.
        vt::HttpClient::destroyInstance();
        NetLogTool::destroyInstance();
        NetLogTool::setBaseUrl("");
        // Tests install a query that refers to a local variable, so it is replaced before the next
        // test can call it.
        HostCallbacks::setLaunchedQuery({});
        vt::Director::getInstance()->reset();
    }

    static void stepFrames(int n) {
        for (int i = 0; i < n; ++i) vt::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Steps frames until `n` requests reached the server and every handler ran.
    void settle(std::size_t n) {
        // The deadline turns a lost request into a failed check, not an endless wait. Both
        // conditions count: a path is seen when the request arrives, but its answer may still be
        // on the way back.
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end &&
               (server_.paths().size() < n || vt::HttpClient::getInstance()->getRequestsInFlight() > 0)) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal check only leaves this function and the caller runs on, which is why sendOne
        // tests for an empty list before it reads the first path.
        ASSERT_GE(server_.paths().size(), n);
        ASSERT_EQ(vt::HttpClient::getInstance()->getRequestsInFlight(), 0u);
    }
    // Returns the path of the single request that the report causes. The list is cleared first, so
    // earlier requests do not count.
    std::string sendOne(const std::function<void()>& report) {
        server_.clearPaths();
        report();
        settle(1);
        EXPECT_EQ(server_.paths().size(), 1u);
        return server_.paths().empty() ? "" : server_.paths()[0];
    }

    vt::NullRenderer renderer_;
    TestHttpServer server_;
    BridgeTestHost host_;
    NetLogTool* tool_ = nullptr;
    // Seconds, and they move only when a test adds to them.
    std::int64_t now_ = 1700000000;
};

TEST_F(NetLogToolTest, EveryReportHasItsExactUrl) {
    const std::string id = "dev%201%26x%23";
    struct Case {
        const char* name;
        std::function<void()> report;
        std::string path;
    };
    // The rows run in order and share the clock and the open time, so moving one changes the URLs
    // expected after it.
    const Case cases[] = {
        {"device", [&] { tool_->logVirtualDevidceID(); },
         "/Device.php?virtual_device_id=" + id +
             "&system_type=1&frame_width=1080&frame_height=2340&idfa=idfa-1"},
        {"install", [&] { tool_->channelInstall(); }, "/AD/Install.php?app_type=4&idfa=idfa-1"},
        {"parameters", [&] { tool_->getParameters(); }, "/app/GetOnlineParameter.php?app_type=4"},
        {"ad shown", [&] { tool_->updateAdShowTime(); },
         "/app/AdShow.php?app_type=4&virtual_device_id=" + id + "&version=1.4.2"},
        {"ad click", [&] { tool_->clickAdTime(); },
         "/app/AdClick.php?app_type=4&virtual_device_id=" + id + "&version=1.4.2"},
        {"play time, no reset",
         [&] {
             // Without a reset only update_time moves, to 1700000095. The death report that
             // follows still carries the old open time.
             now_ += 95;
             tool_->updateLogGameTime(false);
         },
         "/GameTimeLog.php?virtual_device_id=" + id +
             "&app_type=4&open_time=1700000000&update_time=1700000095&version=1.4.2"},
        {"death", [&] { tool_->logDie(1234, 87); },
         "/DieLog.php?virtual_device_id=" + id +
             "&app_type=4&die_score=1234&open_time=1700000000&version=1.4.2&round_time=87"},
        {"play time, reset",
         [&] {
             // 95 + 5 seconds after the start. The reset takes effect before the URL is built, so
             // both times read 1700000100.
             now_ += 5;
             tool_->updateLogGameTime(true);
         },
         "/GameTimeLog.php?virtual_device_id=" + id +
             "&app_type=4&open_time=1700000100&update_time=1700000100&version=1.4.2"},
        {"reset again at once", [&] { tool_->updateLogGameTime(true); },
         "/GameTimeLog.php?virtual_device_id=" + id +
             "&app_type=4&open_time=1700000100&update_time=1700000100&version=1.4.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(sendOne(c.report), c.path) << c.name;
}

TEST_F(NetLogToolTest, EmptyHostValuesAreSentAsEmptyAndInstallsOnlyOnFirstLaunch) {
    // With no answer from the host the parameter stays in the URL with an empty value.
    host_.answers.erase("getAppVersionName");
    host_.answers.erase("getIdfa");
    EXPECT_EQ(sendOne([&] { tool_->clickAdTime(); }),
              "/app/AdClick.php?app_type=4&virtual_device_id=dev%201%26x%23&version=");
    EXPECT_EQ(sendOne([&] { tool_->channelInstall(); }), "/AD/Install.php?app_type=4&idfa=");
    host_.answerBool("isFirstLaunch", false);
    server_.clearPaths();
    // Not a first launch any more, so no install report may go out.
    tool_->channelInstall();
    stepFrames(3);
    EXPECT_TRUE(server_.paths().empty());
}

TEST_F(NetLogToolTest, WithoutABaseUrlNothingIsSent) {
    NetLogTool::setBaseUrl("");
    std::vector<std::string> handed;
    // Watches what is handed to the client, so a request would be noticed even if it could not
    // reach a server.
    vt::HttpClient::getInstance()->setRequestObserver(
        [&](const vt::HttpRequest& r) { handed.push_back(r.getUrl()); });
    tool_->logVirtualDevidceID();
    tool_->updateLogGameTime(true);
    tool_->getParameters();
    tool_->channelInstall();
    tool_->logDie(1, 2);
    stepFrames(3);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(tool_->getOpenTime(), now_) << "the play-time period still restarts";
    // An address with another scheme, or with none, leaves the base URL empty.
    for (const char* bad : {"ftp://t.example.com", "t.example.com", "file:///tmp"}) {
        NetLogTool::setBaseUrl(bad);
        EXPECT_EQ(NetLogTool::getBaseUrl(), "") << bad;
        tool_->logDie(1, 2);
    }
    NetLogTool::setBaseUrl("https://t.example.com///");
    EXPECT_EQ(NetLogTool::getBaseUrl(), "https://t.example.com");
    NetLogTool::setBaseUrl("");
    // The observer refers to the local list and has to go before the list does.
    vt::HttpClient::getInstance()->setRequestObserver({});
}

TEST_F(NetLogToolTest, OnlineParameterAnswers) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        int l, g, b;  // values after the answer, starting from 1, 2, 3
        std::size_t hostCalls;
    };
    // An answer counts only with a success status and a body that is one whole JSON object. Then
    // the host is told once, even if the object is empty. A member that is missing or not a string
    // keeps its value, so null leaves g at 2, while the string "abc" is parsed and sets it to 0.
    const Case cases[] = {
        {"all three", 200, R"({"bonus_l":"3","bonus_g":"10","bonus_b":"0"})", 3, 10, 0, 1},
        {"only g", 200, R"({"bonus_g":"5"})", 1, 5, 3, 1},
        {"empty object", 200, "{}", 1, 2, 3, 1},
        {"array", 200, "[1,2,3]", 1, 2, 3, 0},
        {"empty body", 200, "", 1, 2, 3, 0},
        {"error page", 500, "<html>Internal error</html>", 1, 2, 3, 0},
        {"object from a server error", 500, R"({"bonus_l":"7","bonus_g":"7","bonus_b":"7"})", 1, 2, 3, 0},
        {"object from a redirect", 302, R"({"bonus_l":"7"})", 1, 2, 3, 0},
        {"object from a client error", 404, R"({"bonus_g":"7"})", 1, 2, 3, 0},
        {"object with another success status", 203, R"({"bonus_b":"6"})", 1, 2, 6, 1},
        {"no content", 204, "", 1, 2, 3, 0},
        {"like atoi", 200, R"({"bonus_l":"12abc","bonus_g":"abc","bonus_b":" -4"})", 12, 0, -4, 1},
        {"not strings", 200, R"({"bonus_l":7,"bonus_g":null,"bonus_b":"8"})", 1, 2, 8, 1},
        {"trailing garbage", 200, R"({"bonus_l":"9"} x)", 1, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the values back to 1, 2, 3, so a kept value can be told from one set to zero.
        tool_->applyParameters(R"({"bonus_l":"1","bonus_g":"2","bonus_b":"3"})");
        // Cleared after the starting values are applied, so only calls caused by the server's
        // answer are counted.
        host_.calls.clear();
        server_.answer(c.status, c.body);
        // Returns once no request is in flight, so the answer has been handled before the values
        // are read.
        EXPECT_EQ(sendOne([&] { tool_->getParameters(); }), "/app/GetOnlineParameter.php?app_type=4");
        EXPECT_EQ(tool_->getLBM(), c.l);
        EXPECT_EQ(tool_->getGBM(), c.g);
        EXPECT_EQ(tool_->getBBM(), c.b);
        EXPECT_EQ(host_.count("showBMForRadio"), c.hostCalls);
    }
}

TEST_F(NetLogToolTest, ParametersStartAtZeroAndAFaultyServerChangesNothing) {
    EXPECT_EQ(HostCallbacks::getLMB(), 0);
    EXPECT_EQ(HostCallbacks::getGBM(), 0);
    EXPECT_EQ(HostCallbacks::getBBM(), 0);
    // Taken before any request is made. The count must be back at this value at the end, so a
    // failed request may not leave an object behind.
    const long liveBefore = vt::Ref::liveObjects();
    // The second number is the amount of garbage to send: 8 << 20 is 8 MiB and 256 << 10 is 256
    // KiB.
    const std::pair<TestHttpServer::Mode, std::size_t> faults[] = {
        {TestHttpServer::Mode::Hang, 0},
        {TestHttpServer::Mode::Garbage, 8 << 20},    // beyond the answer cap: cut off
        {TestHttpServer::Mode::Garbage, 256 << 10},  // within it: read, and rejected by the parser
        {TestHttpServer::Mode::Trickle, 0},
        {TestHttpServer::Mode::CloseAtOnce, 0},
    };
    for (const auto& [mode, bytes] : faults) {
        server_.setMode(mode, bytes);
        host_.calls.clear();
        std::chrono::milliseconds longest{0};
        tool_->getParameters();
        tool_->logVirtualDevidceID();
        // Bounds the wait in case a request never ends. The short timeouts from SetUp should
        // finish even the hanging one sooner.
        const auto end = Clock::now() + std::chrono::seconds(10);
        do {
            const auto t0 = Clock::now();
            stepFrames(1);
            // Keeps the slowest single frame. The pause below lies outside the measured span, so a
            // high value means that the frame itself blocked.
            longest =
                std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (vt::HttpClient::getInstance()->getRequestsInFlight() > 0 && Clock::now() < end);
        EXPECT_EQ(vt::HttpClient::getInstance()->getRequestsInFlight(), 0u);
        EXPECT_LT(longest.count(), 500) << "a frame waited on the network";
        EXPECT_EQ(HostCallbacks::getLMB(), 0);
        EXPECT_EQ(host_.count("showBMForRadio"), 0u);
    }
    EXPECT_EQ(vt::Ref::liveObjects(), liveBefore);
}

TEST_F(NetLogToolTest, ARefusingServerLosesTheReportsQuietly) {
    // Connections to this port are refused, so both requests end in an error and not in an answer.
    NetLogTool::setBaseUrl("http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort()));
    tool_->getParameters();
    tool_->logDie(10, 20);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (vt::HttpClient::getInstance()->getRequestsInFlight() > 0 && Clock::now() < end) stepFrames(1);
    EXPECT_EQ(vt::HttpClient::getInstance()->getRequestsInFlight(), 0u);
    EXPECT_EQ(tool_->getLBM(), 0);
}

TEST_F(NetLogToolTest, HostAdCallbacksFromAnotherThreadReportOnTheMainThread) {
    server_.clearPaths();
    std::thread hostThread([] {
        HostCallbacks::adShowed();
        HostCallbacks::adClicked();
    });
    // Both callbacks have returned by now, but they are only queued until a frame runs on this
    // thread.
    hostThread.join();
    EXPECT_TRUE(server_.paths().empty()) << "nothing is sent from the host's thread";
    settle(2);
    std::vector<std::string> paths = server_.paths();
    // The two requests may reach the server in either order.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "/app/AdClick.php?app_type=4&virtual_device_id=dev%201%26x%23&version=1.4.2",
                         "/app/AdShow.php?app_type=4&virtual_device_id=dev%201%26x%23&version=1.4.2"}));
}

TEST_F(NetLogToolTest, TheForegroundCallbackReportsOnlyAfterStartUp) {
    bool launched = false;
    HostCallbacks::setLaunchedQuery([&] { return launched; });
    now_ += 50;
    HostCallbacks::foreground();
    stepFrames(3);
    // Gives a request that was sent by mistake time to reach the server before the list is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stepFrames(3);
    EXPECT_TRUE(server_.paths().empty());
    launched = true;
    // The one path expected here also shows that the earlier callback was dropped and not kept for
    // later. The report restarts the play-time period, so both times are 1700000050.
    EXPECT_EQ(sendOne([] { HostCallbacks::foreground(); }),
              "/GameTimeLog.php?virtual_device_id=dev%201%26x%23&app_type=4&open_time=1700000050"
              "&update_time=1700000050&version=1.4.2");
    // Callbacks can also be run by name, and the result tells whether the name is known.
    EXPECT_TRUE(HostCallbacks::run("foreground"));
    EXPECT_FALSE(HostCallbacks::run("noSuchCallback"));
}

// The notification waited in the hand-over queue while start-up ran; the first frame after
// start-up must not take it for a return to the foreground.
TEST_F(NetLogToolTest, AForegroundNotificationFromBeforeStartUpIsNotReportedAfterIt) {
    bool launched = false;
    HostCallbacks::setLaunchedQuery([&] { return launched; });
    std::thread hostThread([] { HostCallbacks::foreground(); });
    hostThread.join();
    launched = true;
    // Removes the waiting notification. The query already answers true, so the next frame would
    // otherwise report it.
    HostCallbacks::gameLaunched();
    stepFrames(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stepFrames(3);
    EXPECT_TRUE(server_.paths().empty());
    now_ += 7;
    // A reset at 7 seconds after the start gives both times the same value.
    EXPECT_EQ(sendOne([] { HostCallbacks::foreground(); }),
              "/GameTimeLog.php?virtual_device_id=dev%201%26x%23&app_type=4&open_time=1700000007"
              "&update_time=1700000007&version=1.4.2");
}

// 100,000 callbacks once made one frame hand over every one of them.
TEST_F(NetLogToolTest, AFloodOfAdCallbacksCostsNoFrameMoreThanABatchAndTheExcessIsLogged) {
    NetLogTool::setBaseUrl("http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort()));
    std::size_t handed = 0;
    // Counts requests as they are handed to the client, so the refused connections do not matter.
    vt::HttpClient::getInstance()->setRequestObserver([&](const vt::HttpRequest&) { ++handed; });
    std::vector<std::string> logs;
    vt::Log::setSink([&](const std::string& line) { logs.push_back(line); });
    std::thread hostThread([] {
        for (int i = 0; i < 100000; ++i) HostCallbacks::adShowed();
    });
    hostThread.join();
    std::size_t busiest = 0;
    // Twenty frames have to be enough to empty a full queue at one batch a frame.
    for (int frame = 0; frame < 20; ++frame) {
        const std::size_t before = handed;
        stepFrames(1);
        // The difference is what this one frame handed over, and the largest of them must equal a
        // full batch.
        busiest = std::max(busiest, handed - before);
    }
    vt::Log::setSink({});
    EXPECT_EQ(handed, HostEventQueue::CAPACITY) << "every event the queue kept is delivered";
    EXPECT_EQ(busiest, HostEventQueue::BATCH);
    // The excess is told in a single line that carries the number, not in one line for each lost
    // event.
    const std::string dropped = std::to_string(100000 - HostEventQueue::CAPACITY) + " dropped";
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [&](const std::string& l) { return l.find(dropped) != std::string::npos; }),
              1);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (vt::HttpClient::getInstance()->getRequestsInFlight() > 0 && Clock::now() < end) stepFrames(1);
}

TEST(NetLogToolParse, LeadingIntegerLikeAtoi) {
    struct Case {
        const char* in;
        int out;
    };
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // With no digit directly after the sign, as in "- 5", the result is 0. Values beyond the range
    // of an int stop at its limits, and the lowest is written as a subtraction because 2147483648
    // does not fit an int.
    const Case cases[] = {{"3", 3},
                          {"12abc", 12},
                          {"abc", 0},
                          {" -4", -4},
                          {"+7", 7},
                          {"", 0},
                          {"\t\n 5", 5},
                          {"- 5", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(NetLogTool::parseLeadingInt(c.in), c.out) << c.in;
}

}  // namespace
