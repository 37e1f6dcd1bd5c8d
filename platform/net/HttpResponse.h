#pragma once
// What came back for one request. A transfer that failed (refused, timed out, too large,
// dropped) has no body, a response code of 0 and says why in getErrorBuffer().
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "net/HttpRequest.h"

namespace vt {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, long code, std::vector<char> body, std::string error);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    // The transfer completed and the server answered 2xx.
    bool isSucceed() const { return error_.empty() && code_ >= 200 && code_ < 300; }
    // HTTP status; 0 when no answer arrived.
    long getResponseCode() const { return code_; }
    // The whole body as received (empty when the transfer failed).
    std::vector<char>* getResponseData() { return &body_; }
    // Why the transfer failed; empty when it completed (whatever the status).
    const std::string& getErrorBuffer() const { return error_; }

private:
    RefPtr<HttpRequest> request_;
    long code_;
    std::vector<char> body_;
    std::string error_;
};

}  // namespace vt
