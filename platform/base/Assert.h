#pragma once
// Assertions are the contract of internal APIs: a broken one logs and aborts in every build,
// since continuing on a corrupted scene graph would only move the crash elsewhere.

namespace vt::detail {
[[noreturn]] void assertFailed(const char* expr, const char* message, const char* file, int line);
}

#define VT_ASSERT(cond, message)                                            \
    do {                                                                    \
        if (!(cond))                                                        \
            ::vt::detail::assertFailed(#cond, message, __FILE__, __LINE__); \
    } while (0)
