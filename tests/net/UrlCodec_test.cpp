/*
 * Checks that encodeComponent keeps letters, digits and "-._~" and turns other bytes into % and
 * two uppercase hex digits; the NUL case needs its explicit length of 3.
 */
#include "net/UrlCodec.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(UrlCodec, EncodesEveryByteOutsideTheUnreservedSet) {
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"1.4.2", "1.4.2"},
        {"a b", "a%20b"},
        {"x&version=9#top", "x%26version%3D9%23top"},
        {"50%", "50%25"},
        {"a+b/c?d", "a%2Bb%2Fc%3Fd"},
        {"\xC3\xA9", "%C3%A9"},  // é, byte by byte
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(vt::UrlCodec::encodeComponent(c.in), c.out) << c.in;
}

}  // namespace
