/*
 * Turns argv into a CommandLine, or into one error line for the caller. CommandLine::parse walks
 * the arguments once and fills a local object, using the two number helpers, then checks the
 * combinations that no single option can decide, with headlessOnlyFlag() naming the offending
 * option. The object starts from the defaults in the header, so an option left out keeps its
 * default. resolvedDataDir() works on the parsed object and reads the environment at the time of
 * the call.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "base/NumberText.h"

namespace {

// Larger than any screen has; a bigger frame would only exhaust memory.
constexpr long kMaxFrameSide = 8192;

// Splits at the first 'x' and writes w and h only when both halves pass, so a refused size leaves
// them as they were. "640x1136" is read as 640 and 1136. Each side must lie from 16 to
// kMaxFrameSide, which also turns away zero and negative numbers.
bool parseFrameSize(const std::string& text, float& w, float& h) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    long long lw = 0, lh = 0;
    if (!vt::NumberText::parseWhole(std::string_view(text).substr(0, x), lw) ||
        !vt::NumberText::parseWhole(std::string_view(text).substr(x + 1), lh) || lw < 16 || lh < 16 ||
        lw > kMaxFrameSide || lh > kMaxFrameSide) {
        return false;
    }
    w = static_cast<float>(lw);
    h = static_cast<float>(lh);
    return true;
}

// `out` is written only on success. The long branch sets no lower bound beyond that of long
// itself, so callers test for negative counts; the other branch serves unsigned types.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    if constexpr (std::is_same_v<T, long>) {
        long long value = 0;
        // Where long has 32 bits, 3000000000 fits `value` but not the result, and the cast would
        // change the number, so the range is tested first.
        if (!vt::NumberText::parseWhole(text, value) || value < std::numeric_limits<long>::min() ||
            value > std::numeric_limits<long>::max())
            return false;
        out = static_cast<long>(value);
    } else {
        // Digits only: no sign, no blanks.
        unsigned long long value = 0;
        if (text.empty() || text[0] < '0' || text[0] > '9' || !vt::NumberText::parseWhole(text, value) ||
            value > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(value);
    }
    return true;
}

}  // namespace

// Nothing ties this text to the parser: a new option needs a branch in parse() as well as its line
// here.
const char* CommandLine::usage() {
    return "usage: vantrel [options]\n"
           "  --headless            run without a window or sound, as fast as the CPU allows\n"
           "  --frame-size WxH      frame size in pixels (default 640x1136)\n"
           "  --data-dir DIR        where the game saves (default $XDG_DATA_HOME/vantrel)\n"
           "  --resources DIR       the content folder (default: installed or built content)\n"
           "  --seed N              seed every random source, so a run repeats\n"
           "  --script FILE         input commands for a headless run\n"
           "  --trace FILE          write the trace of a run, headless or windowed (JSON Lines)\n"
           "  --frames N            stop after N frames\n"
           "  --telemetry-url URL   telemetry base URL (default: none, nothing is sent)\n"
           "  --first-launch        the host answers the first-launch question with yes\n"
           "  --check-invariants    check the engine's tables after every frame (exit code 3)\n"
           "  --autoplay            after the script, play by touches; prints a summary line\n"
           "  --games N             with --autoplay: stop after N finished games\n"
           "  --monkey N            after the script, send N random input events (then autoplay)\n"
           "  --monkey-all          with --monkey: press every button (hint, palette) and key too\n"
           "  --verbose             also print the engine's debug lines (they always go to the trace)\n"
           "  --help, --version\n";
}

// The first bad argument ends the parse and the half-filled object is dropped. When an option is
// repeated, the last one wins.
std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read the
        // value as an option of its own. i is captured by reference for that reason. As the last
        // argument, an option that needs a value fails here with the error already set.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            c.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            c.help = true;
        } else if (arg == "--version") {
            c.version = true;
        } else if (arg == "--first-launch") {
            c.firstLaunch = true;
        } else if (arg == "--check-invariants") {
            c.checkInvariants = true;
        } else if (arg == "--verbose") {
            c.verbose = true;
        } else if (arg == "--autoplay") {
            c.autoplay = true;
        } else if (arg == "--monkey-all") {
            c.monkeyAll = true;
        } else if (arg == "--games" || arg == "--monkey") {
            long count = 0;
            if (!value(v))
                return std::nullopt;
            // Zero is refused, so once games or monkey is set its number is at least 1.
            if (!parseNumber(v, count) || count < 1) {
                error = std::string(arg) + " wants a whole number above 0";
                return std::nullopt;
            }
            (arg == "--games" ? c.games : c.monkey) = count;
        } else if (arg == "--frame-size") {
            if (!value(v))
                return std::nullopt;
            if (!parseFrameSize(v, c.frameWidth, c.frameHeight)) {
                error = "--frame-size wants WxH in pixels, for example 1125x2436";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(c.dataDir))
                return std::nullopt;
        } else if (arg == "--resources") {
            if (!value(c.resources))
                return std::nullopt;
        } else if (arg == "--script") {
            if (!value(c.script))
                return std::nullopt;
        } else if (arg == "--trace") {
            if (!value(c.trace))
                return std::nullopt;
        } else if (arg == "--telemetry-url") {
            if (!value(c.telemetryUrl))
                return std::nullopt;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v))
                return std::nullopt;
            // A 64-bit seed passes parseNumber, so the 32-bit limit is tested here: 4294967295 is
            // accepted and 4294967296 refused.
            if (!parseNumber(v, seed) || seed > 0xFFFFFFFFull) {
                error = "--seed wants a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            c.seed = seed;
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value(v))
                return std::nullopt;
            // Unlike --games, zero is accepted, and it still counts as given because the optional
            // is then set.
            if (!parseNumber(v, frames) || frames < 0) {
                error = "--frames wants a whole number of frames";
                return std::nullopt;
            }
            c.frames = frames;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    // These checks wait until the loop is done, so the order of the options does not matter. This
    // one comes first: "--games 3" alone is told to add --headless, and only with --headless does
    // it hear about --autoplay. --help and --version skip this check but not the two below.
    if (!c.headless && !c.help && !c.version) {
        if (const char* flag = c.headlessOnlyFlag()) {
            error = std::string(flag) + " goes with --headless; a window run does not use it";
            return std::nullopt;
        }
    }
    if (c.games && !c.autoplay) {
        error = "--games goes with --autoplay";
        return std::nullopt;
    }
    if (c.monkeyAll && !c.monkey) {
        error = "--monkey-all goes with --monkey";
        return std::nullopt;
    }
    return c;
}

// Tests in a fixed order, not in the order typed: with "--games 3 --script f" the answer is
// "--script". The optionals are tested for being set, so "--frames 0" counts as given, while an
// empty script name does not.
const char* CommandLine::headlessOnlyFlag() const {
    if (!script.empty())
        return "--script";
    if (frames)
        return "--frames";
    if (checkInvariants)
        return "--check-invariants";
    if (autoplay)
        return "--autoplay";
    if (games)
        return "--games";
    if (monkey)
        return "--monkey";
    if (monkeyAll)
        return "--monkey-all";
    return nullptr;
}

// An explicit --data-dir is returned as typed, even a relative one; the absolute-path rule below
// is for the environment only.
std::string CommandLine::resolvedDataDir() const {
    if (!dataDir.empty())
        return dataDir;
    // A relative path in an XDG variable is invalid and ignored; a relative HOME likewise,
    // since either would put the saves wherever the game happens to be started.
    auto absolute = [](const char* name) {
        // An unset variable gives null and an empty one starts with the terminator, so both end up
        // as an empty string and the next choice is tried.
        const char* value = std::getenv(name);
        return value && value[0] == '/' ? std::string(value) : std::string();
    };
    if (std::string xdg = absolute("XDG_DATA_HOME"); !xdg.empty())
        return xdg + "/vantrel";
    if (std::string home = absolute("HOME"); !home.empty())
        return home + "/.local/share/vantrel";
    return {};
}
