#include "resource/Image.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>

#include "base/Log.h"
#include "resource/FileReader.h"
#include "resource/FileUtils.h"

// The one definition of stb_image in the program; only PNG is needed, so the other decoders
// stay out (smaller binary, smaller attack surface for content read from disk).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace vt {

namespace {
// Larger than any texture a phone GPU takes.
constexpr int kMaxSide = 8192;

std::atomic<std::size_t> decodes{0};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// What stb_image would trip on before finding a file damaged, or null: it reserves a chunk's
// stated length before reading it (a few damaged bytes could ask for gigabytes), and copies an
// empty first image-data chunk into no buffer at all.
const char* unsoundChunk(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return nullptr;  // not a PNG: the decoder refuses it
    bool imageData = false;
    std::size_t at = 8;
    while (size - at >= 8) {
        const std::size_t length = bigEndian32(data + at);
        const std::uint8_t* type = data + at + 4;
        if (length > size - at - 8)
            return "a chunk runs past the end of the data";
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && !imageData)
                return "its first image data chunk is empty";
            imageData = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            return nullptr;
        at += 8 + length + std::min<std::size_t>(4, size - at - 8 - length);  // length, type, data, CRC
    }
    return nullptr;
}
}  // namespace

bool Image::initWithImageFile(const std::string& name) {
    pixels_.clear();
    width_ = height_ = 0;
    path_.clear();
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        log("Image: file not found: %s", name.c_str());
        return false;
    }
    std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
    if (!initWithImageData(data.data(), data.size(), path))
        return false;
    path_ = path;
    return true;
}

bool Image::initWithFullPath(const std::string& fullPath) {
    pixels_.clear();
    width_ = height_ = 0;
    path_.clear();
    std::vector<std::uint8_t> data;
    if (!FileReader::read(fullPath, data)) {
        log("Image: file not found: %s", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(data.data(), data.size(), fullPath))
        return false;
    path_ = fullPath;
    return true;
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size, const std::string& what) {
    pixels_.clear();
    width_ = height_ = 0;
    path_.clear();
    if (!data || size == 0 || size > std::size_t(INT_MAX)) {
        log("Image: %s is empty or too large", what.c_str());
        return false;
    }
    if (const char* damage = unsoundChunk(data, size)) {
        log("Image: %s is damaged: %s", what.c_str(), damage);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Refuse absurd sizes before decoding: a damaged header must not cost gigabytes.
    if (stbi_info_from_memory(data, int(size), &w, &h, &channels) && (w > kMaxSide || h > kMaxSide)) {
        log("Image: %s is %dx%d, larger than %d pixels a side", what.c_str(), w, h, kMaxSide);
        return false;
    }
    decodes.fetch_add(1, std::memory_order_relaxed);
    stbi_uc* decoded = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!decoded) {
        log("Image: cannot decode %s: %s", what.c_str(), stbi_failure_reason());
        return false;
    }
    std::vector<std::uint8_t> rgba(decoded, decoded + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(decoded);
    return initWithRawData(std::move(rgba), w, h, false);
}

bool Image::initWithRawData(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied) {
    pixels_.clear();
    width_ = height_ = 0;
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("Image: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return false;
    }
    if (!premultiplied)
        premultiply(rgba);
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    return true;
}

std::vector<std::uint8_t> Image::takeData() {
    width_ = height_ = 0;
    return std::move(pixels_);
}

bool Image::readSize(const std::string& fullPath, int& width, int& height) {
    width = height = 0;
    // Signature, then the first chunk, which must be IHDR: length 13, type, width, height.
    std::uint8_t head[24] = {};
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        log("Image: cannot open %s", fullPath.c_str());
        return false;
    }
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != std::streamsize(sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
        bigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        log("Image: %s is no PNG file", fullPath.c_str());
        return false;
    }
    const std::uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    if (w == 0 || h == 0 || w > std::uint32_t(kMaxSide) || h > std::uint32_t(kMaxSide)) {
        log("Image: %s is %ux%u, not between 1 and %d pixels a side", fullPath.c_str(), unsigned(w),
            unsigned(h), kMaxSide);
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

std::size_t Image::getDecodeCount() {
    return decodes.load(std::memory_order_relaxed);
}

void Image::premultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        // Rounded a*c/255, exact for every byte pair.
        for (int k = 0; k < 3; ++k) {
            unsigned t = rgba[i + k] * a + 128;
            rgba[i + k] = std::uint8_t((t + (t >> 8)) >> 8);
        }
    }
}

}  // namespace vt
