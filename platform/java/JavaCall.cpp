/*
 * Turns a call's arguments into two texts: a JSON array for logs and traces, and the JNI signature
 * they imply. Both walk the arguments in order and choose by the type each variant holds. The
 * second is compared with the signature the caller wrote, before a host sees the call.
 */
#include "java/JavaCall.h"

#include <cmath>
#include <cstdio>

#include "base/NumberText.h"

namespace vt {

namespace {

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (const char ch : s) {
        // Bytes of multi-byte UTF-8 characters are negative where char is signed and would pass
        // the < 0x20 test below; as unsigned they are copied through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void appendFloat(std::string& out, float f) {
    if (!std::isfinite(f)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    out += NumberText::shortest(f);
}

// The indices follow the order of the alternatives in JavaArg; reordering that variant without
// changing this switch would give wrong codes.
const char* typeCode(const JavaArg& a) {
    switch (a.index()) {
        case 0:
            return "I";
        case 1:
            return "F";
        case 2:
            return "Z";
        default:
            return "Ljava/lang/String;";
    }
}

}  // namespace

std::string JavaCall::argsJson() const {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ',';
        const JavaArg& a = args[i];
        if (const int* v = std::get_if<int>(&a)) {
            out += std::to_string(*v);
        } else if (const float* f = std::get_if<float>(&a)) {
            appendFloat(out, *f);
        } else if (const bool* b = std::get_if<bool>(&a)) {
            out += *b ? "true" : "false";
        } else {
            appendJsonString(out, std::get<std::string>(a));
        }
    }
    out += ']';
    return out;
}

// Rebuilds the signature and compares whole strings. An int and a string with a Boolean result
// give "(ILjava/lang/String;)Z"; one differing character refuses the call. Object types other than
// String can therefore never match.
bool JavaCall::matchesSignature(JavaReturn result) const {
    std::string expected = "(";
    for (const JavaArg& a : args) expected += typeCode(a);
    expected += ')';
    switch (result) {
        case JavaReturn::Void:
            expected += 'V';
            break;
        case JavaReturn::Boolean:
            expected += 'Z';
            break;
        case JavaReturn::Int:
            expected += 'I';
            break;
        case JavaReturn::String:
            expected += "Ljava/lang/String;";
            break;
    }
    return signature == expected;
}

}  // namespace vt
