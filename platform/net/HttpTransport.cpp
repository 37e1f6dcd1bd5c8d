/*
 * Carries outcomes from the worker thread back to the request handlers on the main thread. hold()
 * files a request under an id, post() queues the outcome with that id and schedules deliver(), and
 * deliver() matches the two and calls the handler. Only done_ is shared between threads and
 * locked; pending_ is used without a lock and so must stay on the main thread.
 */
#include "net/HttpTransport.h"

#include "base/Log.h"
#include "net/HttpResponse.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"

namespace vt {

std::uint64_t HttpTransport::hold(HttpRequest* request) {
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, RefPtr<HttpRequest>(request));
    return id;
}

void HttpTransport::post(const std::weak_ptr<HttpTransport>& weak, Outcome outcome) {
    auto self = weak.lock();
    if (!self)
        return;
    {
        // Queued before delivery is scheduled, so deliver() cannot run too early to find it.
        std::lock_guard lock(self->mutex_);
        self->done_.push_back(std::move(outcome));
    }
    Director::getInstance()->getScheduler()->performFunctionInMainThread([weak] {
        if (auto transport = weak.lock())
            transport->deliver();
    });
}

void HttpTransport::deliver() {
    std::vector<Outcome> ready;
    {
        std::lock_guard lock(mutex_);
        // Takes everything queued, so a later scheduled call may find nothing. The lock is
        // released before handlers run, as they may send requests that post again.
        ready.swap(done_);
    }
    for (Outcome& o : ready) {
        auto it = pending_.find(o.id);
        if (it == pending_.end())
            continue;
        // The request leaves pending_ before its handler runs, so it no longer counts as in flight
        // and the handler can add new requests; the local reference keeps it alive meanwhile.
        RefPtr<HttpRequest> request = std::move(it->second);
        pending_.erase(it);
        if (!o.error.empty())
            log("HttpClient: GET %s failed: %s", request->getUrl().c_str(), o.error.c_str());
        auto response = RefPtr<HttpResponse>::adopt(
            new HttpResponse(request.get(), o.code, std::move(o.body), std::move(o.error)));
        if (request->getResponseCallback())
            request->getResponseCallback()(client_, response.get());
    }
}

}  // namespace vt
