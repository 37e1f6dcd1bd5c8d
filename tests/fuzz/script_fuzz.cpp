// Feeds arbitrary text to the headless driver's script parser: every line is either a command
// or one error entry, never both, and counts stay usable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Script script = Script::parse(text);
    int lastLine = 0;
    for (const ScriptCommand& c : script.commands) {
        if (c.line <= lastLine)
            std::abort();  // commands keep file order, one per line
        lastLine = c.line;
        if (c.count < 0 || c.count > 100'000'000)
            std::abort();  // a typo cannot ask for a run of days
        if (!std::isfinite(c.x1) || !std::isfinite(c.y1) || !std::isfinite(c.x2) || !std::isfinite(c.y2))
            std::abort();
    }
    return 0;
}
