/*
 * Pins down how numbers become text and text becomes numbers: the exact characters written, how
 * much of an input is taken, and what is left alone on failure. Tables of inputs and expected
 * results drive much of it, and a fixed-seed sweep compares the shortest form with std::to_chars
 * where that exists. The readers share one rule: on failure the caller's variable keeps its old
 * value, so those variables start at a marker such as -77. The last test changes the process-wide
 * numeric locale and must put it back for tests that run after it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "base/NumberText.h"

#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

namespace {

using vt::NumberText;

// The form with fewer characters wins, and a tie goes to plain notation: 1e6 becomes 1e+06 (5
// characters against 7), while 1.2e6 stays 1200000 because 1.2e+06 is also 7 long.
TEST(NumberText, ShortestPicksTheFewerCharactersAndReadsBack) {
    struct Case {
        double value;
        bool asFloat;
        const char* text;
    };
    const Case cases[] = {
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {1080, true, "1080"},
        {-2.5, false, "-2.5"},
        {1e6, false, "1e+06"},
        {1.2e6, false, "1200000"},
        {123456, false, "123456"},
        {1e-4, false, "1e-04"},
        {0.001, false, "0.001"},
        {1.5e-7, true, "1.5e-07"},
        {0.0, false, "0"},
        {-0.0, true, "-0"},
        {1e21, false, "1e+21"},
        {3.4028234663852886e38, true, "3.4028235e+38"},
        {std::numeric_limits<double>::infinity(), false, "inf"},
        {-std::numeric_limits<double>::infinity(), true, "-inf"},
        {std::nan(""), false, "nan"},
    };
    for (const Case& c : cases) {
        // The cast picks the overload, and the digits depend on it: the largest float reads back
        // from 3.4028235e+38, but the same value as a double needs more digits.
        const std::string got =
            c.asFloat ? NumberText::shortest(static_cast<float>(c.value)) : NumberText::shortest(c.value);
        EXPECT_EQ(got, c.text) << c.value;
    }
}

// Where the standard library has floating-point to_chars, ours must write exactly what it writes:
// saved files and traces written by either build read the same.
TEST(NumberText, ShortestMatchesTheStandardLibraryWhereThereIsOne) {
#if defined(__cpp_lib_to_chars)
    std::mt19937_64 bits(5);
    for (int i = 0; i < 4000; ++i) {
        // One draw feeds both types: all 64 bits make the double, the upper 32 the float. Some
        // patterns are NaN or infinity; comparing text keeps a NaN from failing merely because it
        // never equals itself.
        const std::uint64_t b = bits();
        double d;
        float f;
        std::memcpy(&d, &b, sizeof d);
        const std::uint32_t b32 = static_cast<std::uint32_t>(b >> 32);
        std::memcpy(&f, &b32, sizeof f);
        // Ordinary magnitudes too, not only the random exponents that bit patterns give.
        const double ordinary = static_cast<double>(b % 2000001) / 1000.0 - 1000.0;
        // The remainder runs from 0 to 2000000, so the ordinary value lies between -1000 and 1000
        // in steps of a thousandth.
        for (double v : {d, ordinary}) {
            char buf[64];
            // to_chars writes no terminating zero; r.ptr marks the end of the text.
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            ASSERT_EQ(NumberText::shortest(v), std::string(buf, r.ptr)) << "bits " << b;
        }
        for (float v : {f, static_cast<float>(ordinary)}) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            ASSERT_EQ(NumberText::shortest(v), std::string(buf, r.ptr)) << "bits " << b32;
        }
    }
#else
    GTEST_SKIP() << "no floating-point to_chars in this standard library";
#endif
}

TEST(NumberText, GeneralKeepsSixDigitsLikePrintf) {
    EXPECT_EQ(NumberText::general(1080.0, 6), "1080");
    EXPECT_EQ(NumberText::general(2.0 / 3.0, 6), "0.666667");
    EXPECT_EQ(NumberText::general(1234567.0, 6), "1.23457e+06");
    EXPECT_EQ(NumberText::general(0.5f, 6), "0.5");
}

// The result is the count of characters used, 0 meaning no number. An exponent without digits is
// left unread, so "1e" gives 1 and uses one character, whereas a value out of range such as 1e999
// fails altogether.
TEST(NumberText, ParseReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        std::size_t read;
        double value;
    };
    const Case cases[] = {
        {"12.5", 4, 12.5},  {"-3", 2, -3},   {".5", 2, 0.5}, {"7.", 2, 7},   {"1e3", 3, 1000},
        {"2E-2x", 4, 0.02}, {"1e", 1, 1},    {"4e+", 1, 4},  {"9 10", 1, 9}, {"inf", 3, INFINITY},
        {"", 0, 0},         {"-", 0, 0},     {"+1", 0, 0},   {" 1", 0, 0},   {"abc", 0, 0},
        {".", 0, 0},        {"1e999", 0, 0},
    };
    for (const Case& c : cases) {
        double d = -77;
        EXPECT_EQ(NumberText::parse(c.text, d), c.read) << c.text;
        EXPECT_EQ(d, c.read ? c.value : -77) << c.text;
    }
    float f = -77;
    EXPECT_EQ(NumberText::parse("1e39", f), 0u);  // beyond float
    EXPECT_EQ(f, -77);
    // Ten characters are read, yet the result equals 0.3f: neighbouring floats here are about
    // 0.00000003 apart, so both texts round to the same one.
    EXPECT_EQ(NumberText::parse("0.30000001", f), 10u);
    EXPECT_EQ(f, 0.3f);
}

// Command lines and scripts: the whole text is the number, 64 bits wide even where long has 32.
TEST(NumberText, ParseWholeReadsWhatStoWouldAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    // Leading space and a single plus are accepted, but trailing space is not, and a plus may not
    // be followed by another sign. 4294967296 is 2 to the 32nd, the first value that 32 bits
    // cannot hold.
    const Case cases[] = {
        {"42", true, 42},
        {" 7", true, 7},
        {"+5", true, 5},
        {"-3", true, -3},
        {"4294967296", true, 4294967296LL},
        {"5x", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"+-1", false, 0},
        {"1 ", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        long long v = -77;
        EXPECT_EQ(NumberText::parseWhole(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -77) << c.text;
    }
    unsigned long long u = 9;
    // A negative text must be refused for an unsigned target, not wrapped round to a huge value as
    // strtoull does.
    EXPECT_FALSE(NumberText::parseWhole("-1", u));
    EXPECT_TRUE(NumberText::parseWhole("18446744073709551615", u));
    EXPECT_EQ(u, 18446744073709551615ULL);
    float f = -77;
    EXPECT_TRUE(NumberText::parseWhole("+2.5", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(NumberText::parseWhole("2.5.", f));
    EXPECT_FALSE(NumberText::parseWhole("1e39", f));
    // Still the value from the last success: neither the trailing dot nor the overflow may
    // overwrite it.
    EXPECT_EQ(f, 2.5f);
}

// A Java VM sets the user's locale; a decimal comma must not creep into numbers.
TEST(NumberText, IgnoresTheProcessLocale) {
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = was ? was : "C";
    // A setlocale call that fails changes nothing, so skipping here leaves no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(NumberText::shortest(2.5), "2.5");
    double d = 0;
    EXPECT_EQ(NumberText::parse("2.5", d), 3u);
    EXPECT_EQ(d, 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
