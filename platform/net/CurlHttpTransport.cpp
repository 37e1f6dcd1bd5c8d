// HttpTransport over libcurl's multi interface, on a worker thread of its own that starts with
// the first request. libcurl itself is reached (and, on the desktop, loaded) only when a
// request is about to be sent.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Version.h"
#include "net/CurlLibrary.h"
#include "net/HttpTransport.h"

namespace vt {

namespace {

// A request as the worker sees it: plain data, since reference counts are main-thread only.
struct Job {
    std::uint64_t id = 0;
    std::string url;
    HttpTransport::Limits limits;
    // Filled by the worker.
    std::vector<char> body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// libcurl's write callback, called on the worker from multi_perform(). An answer of exactly
// maxBytes still fits; with a limit of 1048576 and 1048000 bytes stored, a chunk of 16384 would
// make 1064384 and ends the transfer.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    if (job->body.size() + n > job->limits.maxBytes) {
        // Lets finish() tell this abort from other write errors.
        job->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    job->body.insert(job->body.end(), data, data + n);
    return n;
}

// A request passes from start() through inbox_ to the worker, which owns its Job until the
// transfer ends and then hands an Outcome to post() for the main thread. inboxMutex_ guards the
// inbox; the easy handles and the running map belong to the worker alone.
class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport() = default;
    ~CurlHttpTransport() override {
        // The worker uses multi_ until it is joined, so the join must come before the cleanup.
        stop();
        if (multi_)
            curl_->multi_cleanup(multi_);
    }

    // Main thread: the first request's question loads libcurl and makes the multi handle.
    bool available() const override {
        // The flag remembers a failed attempt as well, so loading is tried once per transport.
        if (!triedCurl_) {
            triedCurl_ = true;
            curl_ = CurlLibrary::get();
            multi_ = curl_ ? curl_->multi_init() : nullptr;
        }
        return multi_ != nullptr;
    }

    void start(std::uint64_t id, const std::string& url, const Limits& limits) override {
        if (!available())
            return;
        auto job = std::make_unique<Job>();
        job->id = id;
        job->url = url;
        job->limits = limits;
        if (!worker_.joinable()) {
            // The thread holds only a weak reference for its completions; a shared one would keep
            // the transport alive for as long as the thread runs.
            std::weak_ptr<HttpTransport> weak = weak_from_this();
            worker_ = std::thread([this, weak] { run(weak); });
        }
        {
            std::lock_guard lock(inboxMutex_);
            inbox_.push_back(std::move(job));
        }
        // Sent after the job is queued, so the woken worker finds it instead of sleeping out its
        // poll.
        curl_->multi_wakeup(multi_);
    }

    void stop() override {
        // Set before the wakeup so the worker sees it on waking. libcurl remembers a wakeup sent
        // between polls, so the next poll returns at once.
        stopping_ = true;
        if (multi_)
            curl_->multi_wakeup(multi_);
        if (worker_.joinable())
            worker_.join();
    }

private:
    // Sets up one GET transfer. The handle keeps raw pointers to the job for its body and error
    // text, so the job must stay at the same address while the transfer runs; the unique_ptr in
    // the running map sees to that.
    CURL* makeEasy(Job* job) {
        CURL* easy = curl_->easy_init();
        if (!easy)
            return nullptr;
        static const std::string agent = std::string("Vantrel/") + buildVersion();
        curl_->easy_setopt(easy, CURLOPT_URL, job->url.c_str());
        curl_->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for time-outs, which does not suit a program with
        // several threads.
        curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job->limits.connectMillis);
        curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, job->limits.totalMillis);
        // Refuses early when the server announces too large a size; writeBody() covers answers of
        // unannounced length.
        curl_->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->limits.maxBytes));
        curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
        curl_->easy_setopt(easy, CURLOPT_WRITEDATA, job);
        curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
        curl_->easy_setopt(easy, CURLOPT_PRIVATE, job);
        curl_->easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
        return easy;
    }

    // Must run before the easy handle is cleaned up, as it reads the status from it. Moves the
    // body out of the job.
    Outcome finish(CURL* easy, Job* job, CURLcode result) const {
        Outcome o;
        o.id = job->id;
        // CURLE_OK means the transfer completed, whatever the HTTP status: a 404 arrives here with
        // its code and body and no error.
        if (result == CURLE_OK) {
            curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.code);
            o.body = std::move(job->body);
        } else if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            o.error = "answer larger than " + std::to_string(job->limits.maxBytes) + " bytes";
        } else {
            // The buffer has the more detailed text; when libcurl left it empty, the general text
            // for the code is used.
            o.error = job->error[0] ? job->error : curl_->easy_strerror(result);
        }
        return o;
    }

    // The worker's loop: take new jobs, advance all transfers, report the finished ones, then
    // sleep until there is network activity, a wakeup or the time limit.
    void run(const std::weak_ptr<HttpTransport>& weak) {
        std::unordered_map<CURL*, std::unique_ptr<Job>> running;
        while (!stopping_) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(inboxMutex_);
                // Swapping keeps the lock short, so start() does not wait while handles are being
                // set up.
                fresh.swap(inbox_);
            }
            for (auto& job : fresh) {
                CURL* easy = makeEasy(job.get());
                if (!easy || curl_->multi_add_handle(multi_, easy) != CURLM_OK) {
                    if (easy)
                        curl_->easy_cleanup(easy);
                    post(weak, Outcome{job->id, 0, {}, "could not start the transfer"});
                    continue;
                }
                running.emplace(easy, std::move(job));
            }
            int stillRunning = 0;
            curl_->multi_perform(multi_, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_->multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                // Both values are copied out first because removing the handle invalidates the
                // message.
                CURL* easy = msg->easy_handle;
                const CURLcode result = msg->data.result;
                auto it = running.find(easy);
                curl_->multi_remove_handle(multi_, easy);
                if (it != running.end()) {
                    post(weak, finish(easy, it->second.get(), result));
                    running.erase(it);
                }
                curl_->easy_cleanup(easy);
            }
            // Waits at most 1000 ms; a wakeup from start() or stop() ends the wait sooner.
            curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Stopping cancels what still runs; jobs still in the inbox were never started.
        for (auto& [easy, job] : running) {
            // No outcome is posted for these. The handle is removed from the multi handle before
            // it is cleaned up, the order libcurl requires.
            curl_->multi_remove_handle(multi_, easy);
            curl_->easy_cleanup(easy);
        }
    }

    // Set once on the main thread before the worker starts; the worker only reads them.
    mutable bool triedCurl_ = false;
    mutable const CurlLibrary* curl_ = nullptr;
    mutable CURLM* multi_ = nullptr;
    std::thread worker_;
    // Atomic because stop() sets it on another thread while the worker tests it on each pass.
    std::atomic<bool> stopping_{false};
    std::mutex inboxMutex_;
    std::vector<std::unique_ptr<Job>> inbox_;
};

}  // namespace

// Must be made as a shared_ptr, because start() calls weak_from_this().
std::shared_ptr<HttpTransport> HttpTransport::create() {
    return std::make_shared<CurlHttpTransport>();
}

}  // namespace vt
