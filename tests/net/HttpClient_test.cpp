/*
 * Runs HttpClient against a small local server that can answer, hang or misbehave. A request is
 * sent at once, but its handler runs only while the test steps the Director's main loop, so tests
 * send, step frames until a Result is marked done, and then check it. The client is a singleton:
 * each test starts from the fixture's limits and destroys the client afterwards. The count of live
 * objects before and after shows whether a request or response was leaked.
 */
#include "net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TestHttpServer.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "render/NullRenderer.h"
#include "scene/Director.h"

namespace {

using vttest::TestHttpServer;
using Clock = std::chrono::steady_clock;

// What the handler saw, copied out so that checks do not need the response. The initial code of -1
// tells "no handler yet" from the 0 of a transfer that got no HTTP status.
struct Result {
    bool done = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    unsigned frame = 0;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::Director::getInstance()->setRenderer(&renderer_);
        // Counted before the client is fetched, so whatever the client creates must be gone again
        // by the end of TearDown.
        liveAtStart_ = vt::Ref::liveObjects();
        client_ = vt::HttpClient::getInstance();
        // Milliseconds, kept short so that a hanging server ends a request within a test's
        // deadline.
        client_->setTimeouts(1000, 1500);
        client_->setMaxRequestsInFlight(16);
        // 1 MiB; the "garbage" case below relies on an answer going over this limit.
        client_->setMaxResponseBytes(1 << 20);
    }
    // The order matters: the client goes first, then a frame drains what it had posted, then the
    // Director is reset, and only then are live objects compared.
    void TearDown() override {
        vt::HttpClient::destroyInstance();
        stepFrames(1);  // completions posted before the client went away find it gone
        vt::Director::getInstance()->reset();
        EXPECT_EQ(vt::Ref::liveObjects(), liveAtStart_) << "requests or responses leaked";
    }

    // Sends a GET and returns at once with a Result that the handler fills in later. The handler
    // shares ownership of it, so it stays valid even if the test has already dropped its own
    // pointer.
    std::shared_ptr<Result> get(const std::string& url) {
        auto result = std::make_shared<Result>();
        // adopt takes over the reference from new. This local one ends when get returns, so the
        // client has to keep the request alive while it is in flight.
        auto request = vt::RefPtr<vt::HttpRequest>::adopt(new vt::HttpRequest());
        request->setUrl(url);
        request->setResponseCallback([result](vt::HttpClient*, vt::HttpResponse* response) {
            result->done = true;
            result->succeed = response->isSucceed();
            result->code = response->getResponseCode();
            result->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            result->error = response->getErrorBuffer();
            result->frame = vt::Director::getInstance()->getTotalFrames();
            result->thread = std::this_thread::get_id();
        });
        client_->sendImmediate(request.get());
        return result;
    }

    static void stepFrames(int n) {
        for (int i = 0; i < n; ++i) vt::Director::getInstance()->mainLoop(1.0f / 60);
    }

    // Steps frames (sleeping a little between them, as a real frame would) until `done` or the
    // deadline; returns the longest single frame seen, to prove no frame ever waited on the net.
    template <typename Pred>
    std::chrono::milliseconds runFramesUntil(Pred done, std::chrono::milliseconds deadline) {
        // Running into the deadline is not reported, so callers must check their condition again
        // afterwards.
        std::chrono::milliseconds longest{0};
        const auto end = Clock::now() + deadline;
        while (!done() && Clock::now() < end) {
            // Only the frame is timed; the sleep below is left out of the result.
            const auto t0 = Clock::now();
            stepFrames(1);
            longest =
                std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return longest;
    }

    vt::NullRenderer renderer_;
    vt::HttpClient* client_ = nullptr;
    long liveAtStart_ = 0;
};

TEST_F(HttpClientTest, DeliversTheAnswerOnTheMainThreadOnALaterFrame) {
    TestHttpServer server;
    server.answer(200, "{\"bonus_l\":\"3\"}");
    std::vector<std::string> observed;
    client_->setRequestObserver([&](const vt::HttpRequest& r) { observed.push_back(r.getUrl()); });
    // Noted before sending, to show that the handler ran in a later frame than the one that sent
    // the request.
    const unsigned sentIn = vt::Director::getInstance()->getTotalFrames();
    auto result = get(server.baseUrl() + "/a?b=1");
    EXPECT_FALSE(result->done) << "the handler must not run inside sendImmediate";
    runFramesUntil([&] { return result->done; }, std::chrono::seconds(5));
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->thread, std::this_thread::get_id()) << "handlers run on the main thread";
    EXPECT_TRUE(result->succeed);
    EXPECT_EQ(result->code, 200);
    EXPECT_EQ(result->body, "{\"bonus_l\":\"3\"}");
    EXPECT_GT(result->frame, sentIn);
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/a?b=1"});
    EXPECT_EQ(observed, std::vector<std::string>{server.baseUrl() + "/a?b=1"});
    EXPECT_EQ(client_->getRequestsInFlight(), 0u);
}

// An HTTP error status is not a transfer error: isSucceed is false, yet the code and body arrive
// and the error text stays empty.
TEST_F(HttpClientTest, AnErrorStatusStillDeliversItsBody) {
    TestHttpServer server;
    server.answer(500, "<html>oops</html>");
    auto result = get(server.baseUrl() + "/x");
    runFramesUntil([&] { return result->done; }, std::chrono::seconds(5));
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->succeed);
    EXPECT_EQ(result->code, 500);
    EXPECT_EQ(result->body, "<html>oops</html>");
    EXPECT_TRUE(result->error.empty());
}

struct FaultCase {
    const char* name;
    TestHttpServer::Mode mode;
    const char* errorContains;
};

TEST_F(HttpClientTest, FaultyServersFailTheRequestWithoutStallingFrames) {
    const FaultCase cases[] = {
        {"hang", TestHttpServer::Mode::Hang, "timed out"},
        {"trickle", TestHttpServer::Mode::Trickle, "timed out"},
        {"garbage", TestHttpServer::Mode::Garbage, "answer larger than"},
        {"close", TestHttpServer::Mode::CloseAtOnce, ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.setMode(c.mode);
        auto result = get(server.baseUrl() + "/slow");
        // The deadline of 10 s is far above the 1.5 s time-out, so a request still open after it
        // was not ended by the client's own limits.
        const auto longest = runFramesUntil([&] { return result->done; }, std::chrono::seconds(10));
        ASSERT_TRUE(result->done);
        EXPECT_FALSE(result->succeed);
        EXPECT_TRUE(result->body.empty()) << "a failed transfer hands over no partial body";
        EXPECT_NE(result->error.find(c.errorContains), std::string::npos) << result->error;
        // A frame that waited on the network would take a whole time-out (1.5 s).
        EXPECT_LT(longest.count(), 500);
    }
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
    auto result = get("http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort()) + "/x");
    runFramesUntil([&] { return result->done; }, std::chrono::seconds(5));
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->succeed);
    // No HTTP status ever arrived, so the code is 0 and the reason is in the error text.
    EXPECT_EQ(result->code, 0);
    EXPECT_FALSE(result->error.empty());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
    // Names a file that Unix systems normally have, so an empty body points to the scheme being
    // refused rather than to a missing file.
    auto result = get("file:///etc/passwd");
    runFramesUntil([&] { return result->done; }, std::chrono::seconds(5));
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->succeed);
    EXPECT_TRUE(result->body.empty());
}

// With a cap of 3 and five requests, r0 to r2 hang on the server and hold their places, while r3
// and r4 fail with a "dropped" error.
TEST_F(HttpClientTest, RequestsBeyondTheCapAreDroppedAndFailed) {
    TestHttpServer server;
    server.setMode(TestHttpServer::Mode::Hang);
    client_->setMaxRequestsInFlight(3);
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 5; ++i) results.push_back(get(server.baseUrl() + "/r" + std::to_string(i)));
    EXPECT_TRUE(server.waitForRequests(3, std::chrono::seconds(5)));
    stepFrames(2);
    // The two beyond the cap fail at once, without reaching the server.
    EXPECT_TRUE(results[3]->done && results[4]->done);
    EXPECT_NE(results[3]->error.find("dropped"), std::string::npos);
    // Still open, as its time-out has not passed yet; the next step waits for the three to time
    // out.
    EXPECT_FALSE(results[0]->done);
    runFramesUntil([&] { return results[0]->done && results[1]->done && results[2]->done; },
                   std::chrono::seconds(5));
    EXPECT_EQ(server.paths().size(), 3u);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsHungRequestsWithoutLeaks) {
    TestHttpServer server;
    server.setMode(TestHttpServer::Mode::Hang);
    // A minute, so that within this test only destroying the client can end the two requests.
    client_->setTimeouts(60000, 60000);
    auto a = get(server.baseUrl() + "/a");
    auto b = get(server.baseUrl() + "/b");
    // Makes sure both requests have reached the server and really hang before the client is
    // destroyed.
    ASSERT_TRUE(server.waitForRequests(2, std::chrono::seconds(5)));
    const auto t0 = Clock::now();
    vt::HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 1000);
    // Abandoned requests must not call their handlers, even on later frames. TearDown then
    // destroys the client a second time, which has to be harmless, and does the leak check.
    stepFrames(2);
    EXPECT_FALSE(a->done);
    EXPECT_FALSE(b->done);
}

TEST_F(HttpClientTest, ManyConcurrentRequestsAllComplete) {
    TestHttpServer server;
    server.answer(200, "ok");
    // Raised above the 40 requests; under the fixture's cap of 16 some of them would be dropped.
    client_->setMaxRequestsInFlight(64);
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 40; ++i) results.push_back(get(server.baseUrl() + "/n" + std::to_string(i)));
    runFramesUntil(
        [&] {
            for (auto& r : results) {
                if (!r->done)
                    return false;
            }
            return true;
        },
        std::chrono::seconds(10));
    for (auto& r : results) {
        EXPECT_TRUE(r->done && r->succeed);
        EXPECT_EQ(r->body, "ok");
    }
    // Exactly one server request per send: none lost and none repeated.
    EXPECT_EQ(server.paths().size(), 40u);
}

}  // namespace
