#include "net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/Version.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"

namespace vt {

namespace {

HttpClient* gInstance = nullptr;

// A request as the worker sees it: plain data, since reference counts are main-thread only.
struct Job {
    std::uint64_t id = 0;
    std::string url;
    long connectMillis = 0;
    long totalMillis = 0;
    std::size_t maxBytes = 0;
    // Filled by the worker.
    std::vector<char> body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

struct Outcome {
    std::uint64_t id = 0;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    if (job->body.size() + n > job->maxBytes) {
        job->tooLarge = true;
        return 0;  // makes libcurl abort the transfer
    }
    job->body.insert(job->body.end(), data, data + n);
    return n;
}

}  // namespace

struct HttpClient::Core {
    CURLM* multi = nullptr;
    std::thread worker;
    std::atomic<bool> stopping{false};

    std::mutex mutex;  // guards inbox and done
    std::vector<std::unique_ptr<Job>> inbox;
    std::vector<Outcome> done;

    // Main thread only.
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, RefPtr<HttpRequest>> pending;

    Core() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }
    ~Core() {
        if (multi)
            curl_multi_cleanup(multi);
    }

    // Main thread.
    void startWorker(const std::shared_ptr<Core>& self) {
        if (worker.joinable())
            return;
        std::weak_ptr<Core> weak = self;
        worker = std::thread([this, weak] { run(weak); });
    }

    void stop() {
        stopping = true;
        if (multi)
            curl_multi_wakeup(multi);
        if (worker.joinable())
            worker.join();
    }

    void enqueue(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            inbox.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    // Any thread: queues the outcome and asks the main thread to deliver it on its next update.
    static void post(const std::weak_ptr<Core>& weak, Outcome outcome) {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->mutex);
            self->done.push_back(std::move(outcome));
        }
        Director::getInstance()->getScheduler()->performFunctionInMainThread([weak] {
            if (auto core = weak.lock())
                core->deliver();
        });
    }

    // Main thread: runs the handlers of every finished request.
    void deliver() {
        std::vector<Outcome> ready;
        {
            std::lock_guard lock(mutex);
            ready.swap(done);
        }
        for (Outcome& o : ready) {
            auto it = pending.find(o.id);
            if (it == pending.end())
                continue;
            RefPtr<HttpRequest> request = std::move(it->second);
            pending.erase(it);
            if (!o.error.empty())
                log("HttpClient: GET %s failed: %s", request->getUrl().c_str(), o.error.c_str());
            auto response = RefPtr<HttpResponse>::adopt(
                new HttpResponse(request.get(), o.code, std::move(o.body), std::move(o.error)));
            if (request->getResponseCallback())
                request->getResponseCallback()(gInstance, response.get());
        }
    }

    CURL* makeEasy(Job* job) {
        CURL* easy = curl_easy_init();
        if (!easy)
            return nullptr;
        static const std::string agent = std::string("Vantrel/") + buildVersion();
        curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job->connectMillis);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job->totalMillis);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
        return easy;
    }

    static Outcome finish(CURL* easy, Job* job, CURLcode result) {
        Outcome o;
        o.id = job->id;
        if (result == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.code);
            o.body = std::move(job->body);
        } else if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            o.error = "answer larger than " + std::to_string(job->maxBytes) + " bytes";
        } else {
            o.error = job->error[0] ? job->error : curl_easy_strerror(result);
        }
        return o;
    }

    void run(const std::weak_ptr<Core>& weak) {
        std::unordered_map<CURL*, std::unique_ptr<Job>> running;
        while (!stopping) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex);
                fresh.swap(inbox);
            }
            for (auto& job : fresh) {
                CURL* easy = makeEasy(job.get());
                if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                    if (easy)
                        curl_easy_cleanup(easy);
                    post(weak, Outcome{job->id, 0, {}, "could not start the transfer"});
                    continue;
                }
                running.emplace(easy, std::move(job));
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = msg->easy_handle;
                const CURLcode result = msg->data.result;
                auto it = running.find(easy);
                curl_multi_remove_handle(multi, easy);
                if (it != running.end()) {
                    post(weak, finish(easy, it->second.get(), result));
                    running.erase(it);
                }
                curl_easy_cleanup(easy);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Stopping cancels what still runs; jobs still in the inbox were never started.
        for (auto& [easy, job] : running) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
    }
};

HttpClient* HttpClient::getInstance() {
    if (!gInstance)
        gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {}

HttpClient::~HttpClient() {
    // The worker cancels what it runs as it stops; nothing it touches may go before the join.
    core_->stop();
    core_->pending.clear();
}

void HttpClient::setTimeouts(long connectMillis, long totalMillis) {
    connectMillis_ = connectMillis;
    totalMillis_ = totalMillis;
}

std::size_t HttpClient::getRequestsInFlight() const {
    return core_->pending.size();
}

void HttpClient::send(HttpRequest* request) {
    sendImmediate(request);
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request)
        return;
    if (observer_)
        observer_(*request);
    const std::uint64_t id = core_->nextId++;
    core_->pending.emplace(id, RefPtr<HttpRequest>(request));
    if (!core_->multi) {
        Core::post(core_, Outcome{id, 0, {}, "HTTP client unavailable"});
        return;
    }
    if (core_->pending.size() > maxInFlight_) {
        log("HttpClient: %zu requests in flight already; dropping %s", maxInFlight_,
            request->getUrl().c_str());
        Core::post(core_, Outcome{id, 0, {}, "dropped: too many requests in flight"});
        return;
    }
    auto job = std::make_unique<Job>();
    job->id = id;
    job->url = request->getUrl();
    job->connectMillis = connectMillis_;
    job->totalMillis = totalMillis_;
    job->maxBytes = maxResponseBytes_;
    core_->startWorker(core_);
    core_->enqueue(std::move(job));
}

}  // namespace vt
