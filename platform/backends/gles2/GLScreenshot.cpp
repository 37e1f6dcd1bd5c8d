/*
 * Reads the bound frame buffer back into memory and writes such pixels out as a PNG through
 * stb_image_write. The two steps share no state: the tightly packed RGBA vector from the first is
 * what the second expects, with the same width and height passed again.
 */
#include "backends/gles2/GLScreenshot.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "base/Log.h"

// Static, so another copy of the writer elsewhere in the program does not clash with this one.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace vt {

std::vector<std::uint8_t> GLScreenshot::readPixels(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    // Widened to size_t before multiplying, so a large frame does not overflow int.
    std::vector<std::uint8_t> bottomUp(std::size_t(width) * std::size_t(height) * 4);
    // The buffer has no padding between rows. With an alignment of 8 left set, a 3 pixel wide row
    // of 12 bytes would be written as 16 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = std::size_t(width) * 4;
    // With height 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[std::size_t(y) * row], &bottomUp[std::size_t(height - 1 - y) * row], row);
    return topDown;
}

bool GLScreenshot::writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                            int height) {
    // The exact size match keeps the copy loop inside both buffers: a 2 x 2 picture must bring 16
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("GLScreenshot: no pixels to write to %s", path.c_str());
        return false;
    }
    // The frame's alpha is what blending left behind, not a picture's transparency.
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        log("GLScreenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace vt
