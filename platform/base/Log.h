#pragma once
// The platform log: printf-style lines to standard error, and to one optional sink (the
// headless driver's trace). Main thread, or any thread for log() itself (the sink is called
// under a lock).
#include <functional>
#include <string>

namespace vt {

// Formats one line ("%s,row = %d") and writes it; no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Replaces the sink; an empty function removes it.
    static void setSink(Sink sink);
    // Stops copying lines to standard error (tests and the soak keep their output short).
    static void setQuiet(bool quiet);
    static void write(const std::string& line);
};

}  // namespace vt
