#pragma once
// GLScreenshot: the pixels of the bound frame buffer, read back after a frame was drawn, and
// their PNG file. GL returns rows bottom to top; these come top to bottom, as pictures are stored.
// Needs a current GL ES 2 context. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class GLScreenshot {
public:
    // RGBA8, rows top to bottom; empty when the size is not positive.
    static std::vector<std::uint8_t> readPixels(int width, int height);
    // Writes RGBA8 rows (top to bottom) as an opaque RGB PNG; false + log when the file cannot
    // be written.
    static bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                         int height);
};

}  // namespace vt
