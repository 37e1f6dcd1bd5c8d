/*
 * Writes a number by trying growing precisions on a classic-locale stream until the text reads
 * back equal, then lays the digits out as fixed or scientific. Reading goes the other way: a
 * hand-written scan finds where the number ends, and just that stretch is given to a stream. Both
 * directions rely on readBack(). The whole-text readers first skip blanks and one plus, then
 * demand that nothing is left over.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace vt {

namespace {

std::ostringstream classicOut() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// Reads back what we wrote, in the C locale; false when the stream refuses (out of range).
template <typename Real>
bool readBack(const std::string& text, Real& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Real v{};
    in >> v;
    if (in.fail())
        return false;
    out = v;
    return true;
}

// signbit also sees the sign of a NaN and of negative infinity, so both can come out with a
// leading '-'.
std::string nonFinite(double value) {
    std::string sign = std::signbit(value) ? "-" : "";
    return sign + (std::isnan(value) ? "nan" : "inf");
}

// Lays out `digits` (no point, first one non-zero) times 10^exponent the way that needs fewer
// characters; fixed on a tie.
std::string layOut(bool negative, const std::string& digits, int exponent, double value) {
    // For 0.0015 the digits are "15" and the exponent is -3: scientific gives "1.5e-03" (7
    // characters), fixed gives "0.0015" (6), so fixed is chosen.
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1)
        scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        scientific += '0';
    scientific += std::to_string(magnitude);

    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number too long for its shortest digits is written exactly, not padded with zeros.
        std::ostringstream out = classicOut();
        // The float 1073741824 has the shortest digits "10737418" and exponent 9; padding would
        // print 1073741800, while this prints the exact value.
        out << std::fixed << std::setprecision(0) << value;
        fixed = out.str();
    } else {
        // The point falls inside the digits: "125" with exponent 1 becomes "12.5".
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string& chosen = scientific.size() < fixed.size() ? scientific : fixed;
    return (negative ? "-" : "") + chosen;
}

template <typename Real>
std::string shortestOf(Real value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // Zero is handled apart because layOut() expects a non-zero first digit; signbit keeps the '-'
    // of negative zero, which compares equal to 0.
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    const bool negative = std::signbit(value);
    const Real magnitude = negative ? -value : value;
    std::string text;
    // max_digits10 (9 for float, 17 for double) is enough to tell neighbouring values apart, so
    // the text of the last round is used even without a match.
    for (int precision = 1; precision <= std::numeric_limits<Real>::max_digits10; ++precision) {
        std::ostringstream out = classicOut();
        // In scientific format the precision counts the digits after the point, so one significant
        // digit means precision 0.
        out << std::scientific << std::setprecision(precision - 1) << static_cast<double>(magnitude);
        text = out.str();
        Real back{};
        if (readBack(text, back) && back == magnitude)
            break;
    }
    // text is "d[.ddd]e±xx"
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    // atoi takes the signed exponent after the 'e': 0.1 gives "1e-01", so digits "1" and exponent
    // -1, which layOut() turns into "0.1".
    const int exponent = std::atoi(text.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return layOut(negative, digits, exponent, static_cast<double>(magnitude));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    // Setting bit 0x20 turns an upper-case ASCII letter into lower case, so `word` must be given
    // in lower case.
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((text[i] | 0x20) != word[i])
            return false;
    return true;
}

template <typename Real>
std::size_t parseOf(std::string_view text, Real& out) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    const std::string_view rest = text.substr(i);
    if (startsWithWord(rest, "nan") || startsWithWord(rest, "inf")) {
        const bool nan = startsWithWord(rest, "nan");
        // The longer word is tested first; "infinit" matches just "inf" and reads as 3 characters.
        // The sign is added through i, so "-inf" returns 4.
        const std::size_t length = nan ? 3 : startsWithWord(rest, "infinity") ? 8 : 3;
        const Real v = nan ? std::numeric_limits<Real>::quiet_NaN() : std::numeric_limits<Real>::infinity();
        out = negative ? -v : v;
        return i + length;
    }
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "." are
    // not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with at least one digit ("1e" reads as 1).
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead and i moves only once a digit is found, so "2e+x" returns 1 and leaves
        // "e+x" to the caller.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // Read as double and narrow: a stream refuses float subnormals that double holds.
    double wide = 0;
    if (!readBack(std::string(text.substr(0, i)), wide))
        return 0;
    // "1e39" fits a double but becomes infinity as a float, so it is refused as out of range.
    if constexpr (std::is_same_v<Real, float>) {
        if (std::isinf(static_cast<float>(wide)))
            return 0;
    }
    out = static_cast<Real>(wide);
    return i;
}

}  // namespace

std::string NumberText::shortest(float value) {
    return shortestOf(value);
}

std::string NumberText::shortest(double value) {
    return shortestOf(value);
}

std::string NumberText::general(double value, int digits) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // A stream set to neither fixed nor scientific formats as %g does.
    std::ostringstream out = classicOut();
    out << std::setprecision(digits < 1 ? 1 : digits) << value;
    return out.str();
}

std::size_t NumberText::parse(std::string_view text, float& out) {
    return parseOf(text, out);
}

std::size_t NumberText::parse(std::string_view text, double& out) {
    return parseOf(text, out);
}

namespace {

// What sto* skip and accept before the digits: blanks, then one '+' (a '-' is the number's own).
std::string_view afterBlanksAndPlus(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    // A '+' before a '-' is kept, so "+-5" fails later instead of reading as -5.
    if (i < text.size() && text[i] == '+' && (i + 1 >= text.size() || text[i + 1] != '-'))
        ++i;
    return text.substr(i);
}

template <typename Integer>
bool parseWholeInteger(std::string_view text, Integer& out) {
    const std::string_view digits = afterBlanksAndPlus(text);
    Integer value{};
    // from_chars accepts neither blanks nor '+', hence the helper above. It stops at the first
    // foreign character, so comparing `end` rejects "12x", and a value too large for the type
    // comes back as an error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return false;
    out = value;
    return true;
}

}  // namespace

bool NumberText::parseWhole(std::string_view text, long long& out) {
    return parseWholeInteger(text, out);
}

bool NumberText::parseWhole(std::string_view text, unsigned long long& out) {
    // stoull would read "-1" as the largest value; that is never what a caller means.
    const std::string_view rest = afterBlanksAndPlus(text);
    if (!rest.empty() && rest[0] == '-')
        return false;
    return parseWholeInteger(text, out);
}

bool NumberText::parseWhole(std::string_view text, float& out) {
    const std::string_view number = afterBlanksAndPlus(text);
    float value = 0;
    // parseOf() returns 0 when it finds no number, which would equal the size of an empty text, so
    // that case is refused first.
    if (number.empty() || parseOf(number, value) != number.size())
        return false;
    out = value;
    return true;
}

}  // namespace vt
