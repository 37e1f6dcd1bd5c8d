#pragma once
// HttpClient: asynchronous HTTP GET on a worker thread of its own (libcurl multi interface),
// with completions handed back to the main thread on a later frame. Sending never blocks: the
// request is queued for the worker, which starts it at once on a connection of its own. The
// worker thread starts with the first request.
//
// What can pile up is bounded: every request has a connect and a total time-out, at most
// getMaxRequestsInFlight() requests run at once (a request beyond that is dropped, logged and
// completed as failed), and an answer longer than getMaxResponseBytes() is cut off and
// completed as failed. https:// is verified as libcurl does by default; only http and https
// are allowed; redirects are not followed.
//
// Main thread, except where noted.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

namespace vt {

class HttpTransport;

class HttpClient {
public:
    static HttpClient* getInstance();
    // The end of the client, and what every exit path calls before tearing anything down:
    // requests in flight are cancelled (their handlers never run), the worker is stopped and
    // joined, then the requests are released. A worker left running at exit races the teardown
    // and the TLS library's exit handlers. Blocks only as long as libcurl takes to let go of its
    // transfers (name lookups that are under way are waited for).
    static void destroyInstance();

    // Retains `request` until its handler has run. Both start the request at once.
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    void setTimeouts(long connectMillis, long totalMillis);
    long getConnectTimeoutMillis() const { return connectMillis_; }
    long getTotalTimeoutMillis() const { return totalMillis_; }
    void setMaxRequestsInFlight(std::size_t n) { maxInFlight_ = n; }
    std::size_t getMaxRequestsInFlight() const { return maxInFlight_; }
    void setMaxResponseBytes(std::size_t n) { maxResponseBytes_ = n; }
    std::size_t getMaxResponseBytes() const { return maxResponseBytes_; }

    // Requests handed over whose handlers have not run yet.
    std::size_t getRequestsInFlight() const;

    // Sees every request as it is handed over, dropped ones included (the headless trace writes
    // `http` lines from it).
    using Observer = std::function<void(const HttpRequest& request)>;
    void setRequestObserver(Observer observer) { observer_ = std::move(observer); }

private:
    HttpClient();
    ~HttpClient();

    // Shared with the completions posted to the main thread.
    std::shared_ptr<HttpTransport> core_;
    Observer observer_;
    long connectMillis_ = 10000;
    long totalMillis_ = 20000;
    std::size_t maxInFlight_ = 16;
    std::size_t maxResponseBytes_ = 1 << 20;
};

}  // namespace vt
