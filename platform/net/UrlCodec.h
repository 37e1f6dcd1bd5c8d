#pragma once
// Percent-encoding of texts that go into a URL query, so a value with a space, "&", "#" or any
// non-ASCII byte cannot break or rewrite the request.
#include <string>
#include <string_view>

namespace vt {

class UrlCodec {
public:
    // Letters, digits, "-", ".", "_" and "~" stay as they are; every other byte becomes %XX
    // (upper-case hex), UTF-8 byte by byte.
    static std::string encodeComponent(std::string_view text);
};

}  // namespace vt
