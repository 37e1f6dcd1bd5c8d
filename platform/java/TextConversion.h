#pragma once
// Text conversions at the edges of the platform: Java strings (UTF-16) to and from UTF-8, and
// cutting UTF-8 to a byte budget without splitting a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

class TextConversion {
public:
    // UTF-16 code units to standard UTF-8 (not Java's modified form); a lone surrogate becomes
    // U+FFFD so the result is always valid UTF-8.
    static std::string utf16ToUtf8(const char16_t* units, std::size_t count);
    // UTF-8 to UTF-16; each invalid byte sequence becomes one U+FFFD.
    static std::u16string utf8ToUtf16(std::string_view text);
    // The longest prefix of `text` of at most `maxBytes` bytes that ends on a character
    // boundary, so a truncated host value never ends in half a character.
    static std::string_view truncateUtf8(std::string_view text, std::size_t maxBytes);
};

}  // namespace vt
