/*
 * Lists textures by resolved path or by a caller's key, and returns the listed one when asked
 * again. Adding a file reads its size and leaves the pixels for later; startDecodingAhead can then
 * give the paths of undecoded textures to a background decoder, and finishDecodingAhead collects
 * the pictures and matches them to the list by path. One such decode exists at a time, from start
 * until finish. Returned pointers are borrowed: a caller that needs a texture beyond its removal
 * from the list must hold its own reference.
 */
#include "resource/TextureCache.h"

#include <chrono>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "resource/BackgroundDecoder.h"
#include "resource/FileUtils.h"
#include "resource/Image.h"

namespace vt {

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// BackgroundDecoder, which the header only declares.
TextureCache::TextureCache() = default;

// A worker still decoding ends before the cache goes.
TextureCache::~TextureCache() = default;

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

// A name that resolves to no file is returned unchanged, so it can still match a key that was
// never a path.
std::string TextureCache::keyFor(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    return path.empty() ? file : path;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        // A file once cached keeps serving even if the search paths change later.
        if (auto it = textures_.find(file); it != textures_.end())
            return it->second.get();
        log("TextureCache: image not found: %s", file.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second.get();

    // The header gives the size sprites need; the pixels are decoded when first drawn (never,
    // with no GPU to draw on).
    int w = 0, h = 0;
    if (!Image::readSize(path, w, h))
        return nullptr;  // Image logged why
    RefPtr<Texture2D> texture = Texture2D::makeWithFile(path, w, h);
    if (!texture)
        return nullptr;
    // The key equals the texture's getPath(), which holds() and finishDecodingAhead() rely on to
    // find it again. Failures return earlier, so they leave no entry and a later call tries again.
    textures_[path] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second.get();
    if (image.isEmpty()) {
        log("TextureCache: image for %s holds no pixels", key.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture =
        Texture2D::makeWithData(image.getData(), image.getWidth(), image.getHeight(), true);
    if (!texture)
        return nullptr;
    texture->setPath(key);
    textures_[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The exact key goes first, which spares resolving a full path and finds keys given with an
    // Image.
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second.get();
    if (auto it = textures_.find(keyFor(key)); it != textures_.end())
        return it->second.get();
    return nullptr;
}

bool TextureCache::holds(const Texture2D* texture, const std::string& path) const {
    auto it = textures_.find(path);
    return texture && it != textures_.end() && it->second.get() == texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    // The search is by pointer, so it walks the whole map; erase returns the next iterator, since
    // the erased one is no longer valid.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) == 0)
        textures_.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference, so erasing the entry destroys the texture.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace vt

namespace vt {

std::size_t TextureCache::getPixelBytesInMemory() const {
    std::size_t bytes = 0;
    for (const auto& [key, texture] : textures_) {
        // The size is computed from the dimensions because getDataSize() would decode a file's
        // pixels just to count them. A 256 x 128 texture adds 131072 bytes.
        if (texture->hasPixelsInMemory())
            bytes += std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4;
    }
    return bytes;
}

}  // namespace vt

namespace vt {

std::size_t TextureCache::startDecodingAhead() {
    if (ahead_)
        return 0;
    std::vector<std::string> paths;
    // Paths are copied out as strings, so textures can be removed from the cache while the decode
    // runs.
    for (const auto& [key, texture] : textures_)
        if (texture->needsDecoding())
            paths.push_back(texture->getPath());
    if (paths.empty())
        return 0;
    const std::size_t count = paths.size();
    ahead_ = std::make_unique<BackgroundDecoder>(std::move(paths));
    return count;
}

std::size_t TextureCache::finishDecodingAhead(bool keep) {
    if (!ahead_)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    // Blocks until the decode ends, even when the pictures are then dropped. The decode time must
    // be read before the reset destroys the decoder, and the reset lets startDecodingAhead run
    // again.
    std::vector<BackgroundDecoder::Picture> pictures = ahead_->wait();
    aheadWaitMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    aheadDecodeMs_ = ahead_->getDecodeMilliseconds();
    ahead_.reset();
    std::size_t taken = 0;
    if (!keep)
        return taken;
    // A texture removed meanwhile, or decoded by a draw after all, lets its picture go.
    for (BackgroundDecoder::Picture& picture : pictures) {
        auto it = textures_.find(picture.path);
        if (it != textures_.end() && it->second->adoptDecoded(picture.image))
            ++taken;
    }
    return taken;
}

}  // namespace vt
