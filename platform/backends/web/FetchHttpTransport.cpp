// HttpTransport in the browser: the same contract as the libcurl transport (asynchronous GET,
// handlers on a later frame, time-out, a cap on the answer's size, http and https only), over
// emscripten_fetch. There is no worker thread: the browser runs the transfer and calls back on
// the main thread between frames; the handlers still wait for the next frame.
//
// Limits of the platform: the browser has one time-out for the whole request (the connect
// time-out is folded into it), follows redirects itself, and sends its own User-Agent.
#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "net/HttpTransport.h"

namespace vt {

namespace {

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

class FetchHttpTransport : public HttpTransport {
public:
    ~FetchHttpTransport() override {
        // Closing a fetch that still runs aborts it; its callbacks never come.
        for (auto& [id, fetch] : running_) {
            delete static_cast<Transfer*>(fetch->userData);
            emscripten_fetch_close(fetch);
        }
    }

    void start(std::uint64_t id, const std::string& url, const Limits& limits) override {
        auto self = std::static_pointer_cast<FetchHttpTransport>(shared_from_this());
        if (!isHttp(url)) {
            post(self, Outcome{id, 0, {}, "only http and https are allowed"});
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits.totalMillis > 0 ? limits.totalMillis : 0);
        attr.onsuccess = &FetchHttpTransport::finished;
        attr.onerror = &FetchHttpTransport::finished;
        attr.userData = new Transfer{self, id, limits.maxBytes};
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) {
            delete static_cast<Transfer*>(attr.userData);
            post(self, Outcome{id, 0, {}, "could not start the transfer"});
            return;
        }
        running_.emplace(id, fetch);
    }

private:
    struct Transfer {
        std::weak_ptr<FetchHttpTransport> transport;
        std::uint64_t id = 0;
        std::size_t maxBytes = 0;
    };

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
        if (auto transport = transfer->transport.lock())
            transport->running_.erase(transfer->id);
        emscripten_fetch_close(fetch);
        post(transfer->transport, std::move(o));
    }

    std::unordered_map<std::uint64_t, emscripten_fetch_t*> running_;
};

}  // namespace

std::shared_ptr<HttpTransport> HttpTransport::create() {
    return std::make_shared<FetchHttpTransport>();
}

}  // namespace vt
