/*
 * Stores one finished request's result, moving the body instead of copying it.
 */
#include "net/HttpResponse.h"

namespace vt {

HttpResponse::HttpResponse(HttpRequest* request, long code, std::vector<char> body, std::string error)
    : request_(request), code_(code), body_(std::move(body)), error_(std::move(error)) {}

}  // namespace vt
