#pragma once
// The platform log: printf-style lines to standard error, and to one optional sink (the
// headless driver's trace). Main thread, or any thread for log() and debug() themselves (the
// sink is called under a lock). Debug lines (what the engine is doing, not what went wrong)
// reach the sink like every line but standard error only when verbose.
#include <functional>
#include <string>

namespace vt {

// Formats one line ("%s,row = %d") and writes it; no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a debug line.
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Replaces the sink; an empty function removes it.
    static void setSink(Sink sink);
    // Stops copying lines to standard error (tests and the soak keep their output short).
    static void setQuiet(bool quiet);
    // Debug lines to standard error too (off by default).
    static void setVerbose(bool verbose);
    static void write(const std::string& line);
    static void writeDebug(const std::string& line);
};

}  // namespace vt
