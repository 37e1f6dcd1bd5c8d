/*
 * Takes requests on the main thread, numbers them and passes them to the transport with the
 * current limits. Each accepted request gets an id from hold(), and even a refused one is
 * completed through post(), so its handler runs later rather than inside send().
 */
#include "net/HttpClient.h"

#include "base/Log.h"
#include "net/HttpTransport.h"

namespace vt {

namespace {

HttpClient* gInstance = nullptr;

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!gInstance)
        gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : core_(HttpTransport::create()) {
    core_->setClient(this);
}

HttpClient::~HttpClient() {
    // The transport cancels what it runs as it stops; nothing it touches may go before that.
    core_->stop();
    // Done after the stop, when no worker is left to post for these requests.
    core_->releaseAll();
}

// Applies to requests sent from now on; the limits are copied into each one as it starts.
void HttpClient::setTimeouts(long connectMillis, long totalMillis) {
    connectMillis_ = connectMillis;
    totalMillis_ = totalMillis;
}

std::size_t HttpClient::getRequestsInFlight() const {
    return core_->held();
}

void HttpClient::send(HttpRequest* request) {
    sendImmediate(request);
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request)
        return;
    if (observer_)
        observer_(*request);
    const std::uint64_t id = core_->hold(request);
    if (!core_->available()) {
        HttpTransport::post(core_, {id, 0, {}, "HTTP client unavailable"});
        return;
    }
    // The new request is already counted here: with a maximum of 16, the 17th makes held() 17 and
    // is dropped.
    if (core_->held() > maxInFlight_) {
        log("HttpClient: %zu requests in flight already; dropping %s", maxInFlight_,
            request->getUrl().c_str());
        HttpTransport::post(core_, {id, 0, {}, "dropped: too many requests in flight"});
        return;
    }
    core_->start(id, request->getUrl(), {connectMillis_, totalMillis_, maxResponseBytes_});
}

}  // namespace vt
