#pragma once
// FileReader: whole-file reads of a path already resolved (FileUtils resolves content names).
// Nothing here logs: callers know what the file was for and say so.
// Safe from any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class FileReader {
public:
    // The whole file at `fullPath` into `out`; false (errno set, `out` empty) when it cannot be
    // opened or read.
    static bool read(const std::string& fullPath, std::string& out);
    static bool read(const std::string& fullPath, std::vector<std::uint8_t>& out);
    // True when `fullPath` is a regular file holding exactly `data`.
    static bool holds(const std::string& fullPath, const std::string& data);
};

}  // namespace vt
