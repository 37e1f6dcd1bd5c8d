#pragma once
// TextureCache: pictures by full path, so each file is read once and every sprite of that
// picture shares one Texture2D (and one batch). Adding a file reads its header only; its pixels
// are decoded when a renderer first uploads them. The cache holds a reference to
// each texture it lists. Main thread only.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/RefPtr.h"
#include "resource/Texture2D.h"

namespace vt {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of `file` (resolved through FileUtils), made on first use from the file's
    // header. Missing file or unreadable header: nullptr and a log line (every call, since the
    // file may appear later).
    Texture2D* addImage(const std::string& file);
    // Makes a texture from `image` and lists it under `key`; an existing entry is returned as is.
    Texture2D* addImage(const Image& image, const std::string& key);
    // Lookup without loading; accepts the name as given to addImage or the full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Whether `texture` is still listed under its full path `path` (its getPath()); resolves
    // nothing, so callers that keep a texture can check it each time for free.
    bool holds(const Texture2D* texture, const std::string& path) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the cache's references; textures still used by sprites live on until released.
    void removeAllTextures();
    // Drops the textures that nobody but the cache holds.
    void removeUnusedTextures();
    std::size_t getTextureCount() const { return textures_.size(); }
    // Bytes of decoded pixels the listed textures hold in memory now.
    std::size_t getPixelBytesInMemory() const;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& file) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace vt
