/*
 * Checks both directions of UTF-8/UTF-16 conversion and the byte-limited cut of UTF-8 text against
 * tables of input and expected output. Malformed input does not make a conversion fail: it yields
 * U+FFFD, and the tables fix how many.
 */
#include "java/TextConversion.h"

#include <gtest/gtest.h>

namespace {

using vt::TextConversion;

TEST(TextConversion, Utf16ToUtf8CoversAllPlanesAndReplacesLoneSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"", ""},
        {u"device-1", "device-1"},
        {u"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},               // surrogate pair → one 4-byte character
        {std::u16string(1, u'\0'), std::string(1, '\0')},  // standard UTF-8, not Java's C0 80
        {std::u16string{0xD83D, u'x'}, "\xEF\xBF\xBDx"},   // high surrogate alone
        {std::u16string{0xDE00}, "\xEF\xBF\xBD"},          // low surrogate alone
    };
    // The length is passed explicitly, so the U+0000 case counts as one character instead of
    // ending the text.
    for (const Case& c : cases) EXPECT_EQ(TextConversion::utf16ToUtf8(c.in.data(), c.in.size()), c.out);
}

TEST(TextConversion, Utf8ToUtf16RoundTripsAndReplacesInvalidBytes) {
    // One- to four-byte characters together: 2 + 2 + 3 + 4 = 11 bytes, which become 6 UTF-16 units
    // because the last character needs a surrogate pair.
    const std::string valid = "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    const std::u16string u16 = TextConversion::utf8ToUtf16(valid);
    EXPECT_EQ(u16, (std::u16string{u'a', u'b', 0xE9, 0x4E2D, 0xD83D, 0xDE00}));
    EXPECT_EQ(TextConversion::utf16ToUtf8(u16.data(), u16.size()), valid);

    struct Case {
        std::string in;
        std::u16string out;
    };
    // An overlong form or encoded surrogate gives one U+FFFD per byte, so C0 AF gives two and ED
    // A0 80 three. Valid text around a bad byte is kept.
    const Case invalid[] = {
        {"\xFF", u"\uFFFD"},
        {"\xC3", u"\uFFFD"},                      // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"a\x80z", u"a\uFFFDz"},
    };
    for (const Case& c : invalid) EXPECT_EQ(TextConversion::utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(TextConversion, TruncateCutsAtTheLastWholeCharacter) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    const std::string e = "\xC3\xA9";              // 2 bytes
    const std::string han = "\xE4\xB8\xAD";        // 3 bytes
    const std::string smile = "\xF0\x9F\x98\x80";  // 4 bytes
    // The limit counts bytes, not characters: "ab" plus the 2-byte letter is 4 bytes, so a limit
    // of 3 drops the whole letter.
    const Case cases[] = {
        {"abc", 3, "abc"},         {"abcd", 3, "abc"},  {"ab" + e, 3, "ab"},
        {"ab" + e, 4, "ab" + e},   {"a" + han, 3, "a"}, {"a" + smile, 4, "a"},
        {smile + smile, 7, smile}, {"", 0, ""},         {"x", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextConversion::truncateUtf8(c.in, c.max), c.out) << c.in << " " << c.max;
}

}  // namespace
