#pragma once
// HttpTransport: what runs HttpClient's transfers, and the bookkeeping every transport shares.
// The client hands each request over with an id; the transport runs it (a worker thread with
// libcurl, or the browser's fetch) and posts its outcome from any thread; the outcomes are
// delivered to the requests' handlers on the main thread on a later frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "net/HttpRequest.h"

namespace vt {

class HttpClient;

class HttpTransport : public std::enable_shared_from_this<HttpTransport> {
public:
    struct Outcome {
        std::uint64_t id = 0;
        long code = 0;
        std::vector<char> body;
        std::string error;
    };

    // What one transfer may take.
    struct Limits {
        long connectMillis = 0;
        long totalMillis = 0;
        std::size_t maxBytes = 0;
    };

    // The transport of this build.
    static std::shared_ptr<HttpTransport> create();

    virtual ~HttpTransport() = default;

    // False when the transport could not be set up; every request then fails.
    virtual bool available() const { return true; }
    // Main thread: runs the request of `id`; its outcome is posted, failures included.
    virtual void start(std::uint64_t id, const std::string& url, const Limits& limits) = 0;
    // Main thread: cancels what runs; nothing is posted after it returns.
    virtual void stop() {}

    // Main thread: holds `request` until its handler has run, and returns its id.
    std::uint64_t hold(HttpRequest* request);
    std::size_t held() const { return pending_.size(); }
    void releaseAll() { pending_.clear(); }
    // The client the handlers are called with.
    void setClient(HttpClient* client) { client_ = client; }

    // Any thread: queues the outcome and asks the main thread to deliver it on its next update.
    static void post(const std::weak_ptr<HttpTransport>& weak, Outcome outcome);

private:
    // Main thread: runs the handlers of every finished request.
    void deliver();

    std::mutex mutex_;  // guards done_
    std::vector<Outcome> done_;

    // Main thread only.
    HttpClient* client_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, RefPtr<HttpRequest>> pending_;
};

}  // namespace vt
