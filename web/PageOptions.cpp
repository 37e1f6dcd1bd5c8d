/*
 * Turns the query part of the page's address into the options the page starts with. The fixed
 * content and data folders are set first, then each key=value pair is split off, decoded and
 * handed to a strict parser for its kind. A parser reports failure without touching the option, so
 * a bad value or unknown key costs only a log line and reading goes on.
 */
#include "PageOptions.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "base/Log.h"

namespace {

// %XX and '+' as an address encodes them; a broken escape is kept as it is.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            // Both digits must be consumed: "%41" gives 0x41, 'A', while "%4G" stops after one
            // digit, so the '%' is kept and "4G" follows as plain text.
            int value = 0;
            auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            if (error == std::errc() && end == text.data() + i + 3) {
                out += char(value);
                i += 2;
            } else {
                out += '%';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Accepts decimal digits only: a sign, a space or a number beyond 64 bits fails. "12x" fails too
// but has already written 12 to value, so callers pass a local and copy it on success.
bool parseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "WxH", each between 1 and 8192 pixels.
bool parseFrame(std::string_view text, float& width, float& height) {
    const std::size_t x = text.find('x');
    std::uint64_t w = 0, h = 0;
    if (x == std::string_view::npos || !parseWhole(text.substr(0, x), w) ||
        !parseWhole(text.substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192)
        return false;
    // Written only once both numbers have passed, so a refused frame never changes just one side.
    width = float(w);
    height = float(h);
    return true;
}

// "1"/"true"/"" (the key alone) or "0"/"false".
bool parseSwitch(std::string_view text, bool& value) {
    if (text.empty() || text == "1" || text == "true") {
        value = true;
        return true;
    }
    if (text == "0" || text == "false") {
        value = false;
        return true;
    }
    return false;
}

}  // namespace

PageOptions PageOptions::fromQuery(const std::string& query) {
    PageOptions page;
    page.game.resources = CONTENT_DIR;
    page.game.dataDir = DATA_DIR;
    std::string_view rest(query);
    if (!rest.empty() && rest.front() == '?')
        rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        // Decoding comes after the splits, so an encoded "%26" or "%3D" stays part of its key or
        // value instead of separating pairs.
        const std::string key = decoded(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : decoded(pair.substr(eq + 1));
        bool used = true;
        if (key == "test") {
            used = parseSwitch(value, page.testMode);
        } else if (key == "verbose") {
            used = parseSwitch(value, page.game.verbose);
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            used = parseWhole(value, seed);
            if (used)
                page.game.seed = seed;
        } else if (key == "frame") {
            used = parseFrame(value, page.game.frameWidth, page.game.frameHeight);
        } else {
            vt::log(
                "page: the address's key %s is not one of the page's (test, seed, frame, verbose); ignored",
                key.c_str());
            continue;
        }
        // When a key repeats, the last usable value wins.
        if (!used)
            vt::log("page: %s=%s cannot be used; the default is kept", key.c_str(), value.c_str());
    }
    return page;
}
