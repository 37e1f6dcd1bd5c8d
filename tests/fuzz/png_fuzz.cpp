// Feeds arbitrary bytes to the picture decoder (every picture the game shows goes through it):
// whatever decodes must be whole RGBA rows with premultiplied alpha, and become a texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <stb/stb_image.h>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resource/Image.h"
#include "resource/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Pictures past 128 x 128 pixels decode slowly and find nothing the small ones do not: a
    // few hundred bytes of deflate can ask for megapixels.
    int width = 0, height = 0, channels = 0;
    if (size < 1u << 30 && stbi_info_from_memory(data, int(size), &width, &height, &channels) &&
        std::size_t(width) * std::size_t(height) > 128 * 128)
        return 0;
    vt::Image image;
    if (!image.initWithImageData(data, size, "fuzzed.png")) {
        if (!image.isEmpty())
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t>& rgba = image.getData();
    if (image.getWidth() <= 0 || image.getHeight() <= 0 ||
        rgba.size() != std::size_t(image.getWidth()) * std::size_t(image.getHeight()) * 4)
        std::abort();
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint8_t alpha = rgba[i + 3];
        if (rgba[i] > alpha || rgba[i + 1] > alpha || rgba[i + 2] > alpha)
            std::abort();
    }
    const vt::Texture2D* texture = vt::Texture2D::createWithImage(image);
    if (!texture || texture->getDataSize() != rgba.size())
        std::abort();
    vt::AutoreleasePool::getInstance().clear();
    return 0;
}
