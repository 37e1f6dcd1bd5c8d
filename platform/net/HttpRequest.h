#pragma once
// One HTTP request: the address, the method and the completion handler. The HTTP client keeps
// the request alive from sending until its handler has run.
#include <functional>
#include <string>

#include "base/Ref.h"

namespace vt {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET };
    // Runs on the main thread, on a frame after the one that sent the request; `response` is
    // never null and lives for the call (retain it to keep it).
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    // Autoreleased.
    static HttpRequest* create();

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    Callback callback_;
    std::string tag_;
};

}  // namespace vt
