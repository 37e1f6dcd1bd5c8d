#pragma once
// Floating-point numbers to and from text, always with '.' whatever the process locale (a Java VM
// sets one), and with the standard library's floating-point to_chars/from_chars left out: libc++
// (the web and phone toolchains) does not have them.
#include <string>
#include <string_view>

namespace vt {

class NumberText {
public:
    // The shortest text that reads back as the same number of its own type, in the plainer of
    // fixed and scientific notation ("0.1", "1080", "1e+06", "-0", "inf", "nan").
    static std::string shortest(float value);
    static std::string shortest(double value);
    // Like printf's "%.*g": at most `digits` significant digits, trailing zeros dropped.
    static std::string general(double value, int digits);
    // Reads a number at the start of `text` (optional '-', digits with an optional '.', an
    // optional exponent; "inf", "infinity", "nan"; no leading blanks or '+'). Returns the number of
    // characters read, 0 when there is no number or it does not fit the type (out is then left).
    static std::size_t parse(std::string_view text, float& out);
    static std::size_t parse(std::string_view text, double& out);

    // Whole texts as the standard library's sto* functions read them (leading blanks, then an
    // optional sign), without their exceptions (a wasm build has none) and with 64 bits whatever
    // `long` is: false, and out left, unless every character belongs to the number.
    static bool parseWhole(std::string_view text, long long& out);
    static bool parseWhole(std::string_view text, unsigned long long& out);
    static bool parseWhole(std::string_view text, float& out);
};

}  // namespace vt
