#pragma once
// The command line of `vantrel`.
#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    float frameWidth = 640, frameHeight = 1136;
    std::string dataDir;    // empty: $XDG_DATA_HOME/vantrel, else ~/.local/share/vantrel
    std::string resources;  // empty: the installed or built content
    std::optional<std::uint64_t> seed;
    std::string script;
    std::string trace;
    std::optional<long> frames;
    std::string telemetryUrl;  // empty: nothing is sent
    bool firstLaunch = false;
    bool checkInvariants = false;  // after every frame; a broken one ends the run with code 3
    bool autoplay = false;         // after the script: play by touches (AutoPlayer)
    std::optional<long> games;     // with autoplay: stop after this many finished games
    std::optional<long> monkey;    // after the script: this many random input events (Monkey)
    bool monkeyAll = false;        // with monkey: every control and key, not only the recorded ones
    bool verbose = false;          // debug lines to standard error as well as to the trace

    // Parses argv; on failure returns nullopt and sets `error` to a line for the user.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
    // The writable directory the options choose, following the XDG rule when none is given;
    // empty when there is nowhere to save (no absolute XDG_DATA_HOME or HOME).
    std::string resolvedDataDir() const;
    // The first option given that only a --headless run uses, or null.
    const char* headlessOnlyFlag() const;
};
