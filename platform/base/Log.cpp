/*
 * Formats printf-style arguments into one string and hands it to standard error and to the sink,
 * if one is set. Formatting happens before the output lock is taken, so slow formatting holds
 * nobody up, yet lines from several threads do not mix. Two atomic flags decide whether standard
 * error gets a copy; the sink receives lines whatever they say.
 */
#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Assert.h"

namespace vt {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
std::atomic<bool> gQuiet{false};
std::atomic<bool> gVerbose{false};

std::string formatLine(const char* format, va_list args) {
    char stackBuf[512];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for a long line needs a copy of its
    // own.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // n is the full length without the terminator: 600 characters need 601 bytes. Exactly 512
        // come here too, as the terminator did not fit.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    return line;
}

void writeLine(const std::string& line, bool toStderr) {
    std::lock_guard lock(logMutex());
    if (toStderr) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Runs with the mutex held, which is not recursive: a sink must not log or call setSink()
    // itself.
    if (sink()) {
        sink()(line);
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    Log::write(line);
}

void debug(const char* format, ...) {
    if (gQuiet || !gVerbose) {
        // A line nobody reads is not formatted: debug lines sit on paths that allocate nothing.
        std::lock_guard lock(logMutex());
        if (!sink())
            return;
    }
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    Log::writeDebug(line);
}

void Log::setSink(Sink s) {
    std::lock_guard lock(logMutex());
    sink() = std::move(s);
}

void Log::setQuiet(bool quiet) {
    gQuiet = quiet;
}

void Log::setVerbose(bool verbose) {
    gVerbose = verbose;
}

void Log::write(const std::string& line) {
    writeLine(line, !gQuiet);
}

void Log::writeDebug(const std::string& line) {
    writeLine(line, !gQuiet && gVerbose);
}

namespace detail {
void assertFailed(const char* expr, const char* message, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", expr, message, file, line);
    std::abort();
}
}  // namespace detail

}  // namespace vt
