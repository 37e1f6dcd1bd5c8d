// HttpClient in the browser: the same contract as the libcurl client (asynchronous GET, handlers
// on a later frame, time-out, a cap on requests in flight and on the answer's size, http and
// https only), over emscripten_fetch. There is no worker thread: the browser runs the transfer
// and calls back on the main thread between frames; the handlers still wait for the next frame.
//
// Limits of the platform: the browser has one time-out for the whole request (the connect
// time-out is folded into it), follows redirects itself, and sends its own User-Agent.
#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"

namespace vt {

namespace {

HttpClient* gInstance = nullptr;

struct Outcome {
    std::uint64_t id = 0;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct HttpClient::Core {
    struct Transfer {
        std::weak_ptr<Core> core;
        std::uint64_t id = 0;
        std::size_t maxBytes = 0;
    };

    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, RefPtr<HttpRequest>> pending;
    std::unordered_map<std::uint64_t, emscripten_fetch_t*> running;
    std::vector<Outcome> done;

    ~Core() {
        // Closing a fetch that still runs aborts it; its callbacks never come.
        for (auto& [id, fetch] : running) {
            delete static_cast<Transfer*>(fetch->userData);
            emscripten_fetch_close(fetch);
        }
    }

    // Queues the outcome for the next frame, as the threaded client does.
    static void post(const std::weak_ptr<Core>& weak, Outcome outcome) {
        auto self = weak.lock();
        if (!self)
            return;
        self->done.push_back(std::move(outcome));
        Director::getInstance()->getScheduler()->performFunctionInMainThread([weak] {
            if (auto core = weak.lock())
                core->deliver();
        });
    }

    void deliver() {
        std::vector<Outcome> ready;
        ready.swap(done);
        for (Outcome& o : ready) {
            auto it = pending.find(o.id);
            if (it == pending.end())
                continue;
            RefPtr<HttpRequest> request = std::move(it->second);
            pending.erase(it);
            if (!o.error.empty())
                log("HttpClient: GET %s failed: %s", request->getUrl().c_str(), o.error.c_str());
            RefPtr<HttpResponse> response(
                new HttpResponse(request.get(), o.code, std::move(o.body), std::move(o.error)));
            response->release();  // the RefPtr holds the only reference
            if (request->getResponseCallback())
                request->getResponseCallback()(gInstance, response.get());
        }
    }

    static void finished(emscripten_fetch_t* fetch) {
        std::unique_ptr<Transfer> transfer(static_cast<Transfer*>(fetch->userData));
        Outcome o;
        o.id = transfer->id;
        const std::size_t bytes = static_cast<std::size_t>(fetch->numBytes);
        if (fetch->status == 0) {
            o.error = fetch->statusText[0] ? fetch->statusText : "no answer (network error or time-out)";
        } else if (bytes > transfer->maxBytes) {
            o.error = "answer larger than " + std::to_string(transfer->maxBytes) + " bytes";
        } else {
            o.code = fetch->status;
            o.body.assign(fetch->data, fetch->data + bytes);
        }
        if (auto core = transfer->core.lock())
            core->running.erase(transfer->id);
        emscripten_fetch_close(fetch);
        post(transfer->core, std::move(o));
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
    if (core_->pending.size() > maxInFlight_) {
        log("HttpClient: %zu requests in flight already; dropping %s", maxInFlight_,
            request->getUrl().c_str());
        Core::post(core_, Outcome{id, 0, {}, "dropped: too many requests in flight"});
        return;
    }
    if (!isHttp(request->getUrl())) {
        Core::post(core_, Outcome{id, 0, {}, "only http and https are allowed"});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(totalMillis_ > 0 ? totalMillis_ : 0);
    attr.onsuccess = &Core::finished;
    attr.onerror = &Core::finished;
    attr.userData = new Core::Transfer{core_, id, maxResponseBytes_};
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->getUrl().c_str());
    if (!fetch) {
        delete static_cast<Core::Transfer*>(attr.userData);
        Core::post(core_, Outcome{id, 0, {}, "could not start the transfer"});
        return;
    }
    core_->running.emplace(id, fetch);
}

}  // namespace vt
