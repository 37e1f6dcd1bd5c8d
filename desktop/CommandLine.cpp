/*
 * Turns the program's arguments into a checked set of options and works out the folder for saved
 * data. Parsing walks the arguments once, left to right, and stops at the first bad one with a
 * message for the user; rules that tie options together are checked after the walk, so the order
 * of options does not matter. Two local helpers read sizes and numbers strictly, refusing text
 * with anything left over. The data folder is resolved separately, from the parsed option first
 * and the environment after it.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Splits at the first 'x' and writes w and h only when both halves pass, so a refused size leaves
// the caller's defaults alone. For "1125x2436" the halves are "1125" and "2436".
bool parseFrameSize(const std::string& text, float& w, float& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t usedW = 0, usedH = 0;
        std::string ws = text.substr(0, x), hs = text.substr(x + 1);
        long lw = std::stol(ws, &usedW), lh = std::stol(hs, &usedH);
        // std::stol stops quietly at the first non-digit, so the used counts catch trailing text:
        // in "640x480x2" the second half is "480x2", of which only 3 of 5 characters are read.
        if (usedW != ws.size() || usedH != hs.size() || lw < 16 || lh < 16 || lw > 16384 || lh > 16384) {
            return false;
        }
        w = static_cast<float>(lw);
        h = static_cast<float>(lh);
        return true;
    } catch (...) {
        // std::stol throws on text without a number, such as the empty half of "640x", and on
        // values too large for a long.
        return false;
    }
}

// May write `out` even when it returns false ("12abc" stores 12, then fails the length test), so
// callers pass a local and copy it only on success.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    try {
        std::size_t used = 0;
        if constexpr (std::is_same_v<T, long>) {
            out = std::stol(text, &used);
        } else {
            // Unsigned 64-bit parsing lets a seed use the upper half of its range, which a signed
            // long could not hold.
            out = static_cast<T>(std::stoull(text, &used));
        }
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

// The text is a static string that the caller must not free. It is kept by hand apart from the
// branches in parse(), so a new option has to be added in both places.
const char* CommandLine::usage() {
    return "usage: vantrel [options]\n"
           "  --headless            run without a window or sound, as fast as the CPU allows\n"
           "  --frame-size WxH      frame size in pixels (default 640x1136)\n"
           "  --data-dir DIR        where the game saves (default $XDG_DATA_HOME/vantrel)\n"
           "  --resources DIR       the content folder (default: installed or built content)\n"
           "  --seed N              seed every random source, so a run repeats\n"
           "  --script FILE         input commands for a headless run\n"
           "  --trace FILE          write the trace of a run (JSON Lines)\n"
           "  --frames N            stop after N frames\n"
           "  --telemetry-url URL   telemetry base URL (default: none, nothing is sent)\n"
           "  --first-launch        the host answers the first-launch question with yes\n"
           "  --check-invariants    check the engine's tables after every frame (exit code 3)\n"
           "  --autoplay            after the script, play by touches; prints a summary line\n"
           "  --games N             with --autoplay: stop after N finished games\n"
           "  --monkey N            after the script, send N random input events (then autoplay)\n"
           "  --help, --version\n";
}

// Returns nullopt with `error` filled in on failure, and leaves `error` untouched on success. A
// repeated option overwrites its earlier value.
std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Advancing the loop's own index makes the next round skip the value. `arg` still
            // views the option itself, so later messages name the option and not its value.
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
        } else if (arg == "--autoplay") {
            c.autoplay = true;
        } else if (arg == "--games" || arg == "--monkey") {
            long count = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, count) || count < 1) {
                error = std::string(arg) + " wants a whole number above 0";
                return std::nullopt;
            }
            (arg == "--games" ? c.games : c.monkey) = count;
        } else if (arg == "--frame-size") {
            if (!value(v)) return std::nullopt;
            if (!parseFrameSize(v, c.frameWidth, c.frameHeight)) {
                error = "--frame-size wants WxH in pixels, for example 1125x2436";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (arg == "--resources") {
            if (!value(c.resources)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(c.script)) return std::nullopt;
        } else if (arg == "--trace") {
            if (!value(c.trace)) return std::nullopt;
        } else if (arg == "--telemetry-url") {
            if (!value(c.telemetryUrl)) return std::nullopt;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, seed)) {
                error = "--seed wants a whole number";
                return std::nullopt;
            }
            c.seed = seed;
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value(v)) return std::nullopt;
            // Unlike the counts of --games and --monkey, 0 is accepted here.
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
    // Help and version requests are let through, so they work beside --autoplay or --monkey
    // without --headless.
    if ((c.autoplay || c.monkey) && !c.headless && !c.help && !c.version) {
        error = "--autoplay and --monkey drive a --headless run";
        return std::nullopt;
    }
    if (c.games && !c.autoplay) {
        error = "--games goes with --autoplay";
        return std::nullopt;
    }
    return c;
}

// An empty variable counts as unset and falls through to the next choice. With XDG_DATA_HOME=/data
// the result is /data/vantrel; with neither variable it is a folder relative to the working
// directory.
std::string CommandLine::resolvedDataDir() const {
    if (!dataDir.empty()) return dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vantrel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vantrel";
    return "vantrel-data";
}
