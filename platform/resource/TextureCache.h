#pragma once
// TextureCache: pictures by full path, so each file is read once and every sprite of that
// picture shares one Texture2D (and one batch). Adding a file reads its header only; its pixels
// are decoded when a renderer first uploads them. The cache holds a reference to
// each texture it lists. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/RefPtr.h"
#include "resource/Texture2D.h"

namespace vt {

class BackgroundDecoder;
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

    // Starts decoding, on a worker thread, the pictures of the listed textures that their first
    // draw would decode (those of the scene just set up), while the caller does other work: a
    // runtime makes its GL context meanwhile. Returns how many; none when a decode is running.
    std::size_t startDecodingAhead();
    // Waits for that worker and hands each texture still listed the picture decoded for it, as
    // its first draw would have decoded it. Call it before anything is drawn; returns how many
    // textures took a picture. Nothing to do when no decode runs. With `keep` false the
    // pictures are dropped (nothing is going to draw them).
    std::size_t finishDecodingAhead(bool keep = true);
    // Milliseconds the last worker spent decoding, and the caller waiting for it in
    // finishDecodingAhead (for the start-up bench).
    double getAheadDecodeMilliseconds() const { return aheadDecodeMs_; }
    double getAheadWaitMilliseconds() const { return aheadWaitMs_; }

private:
    TextureCache();
    ~TextureCache();
    std::string keyFor(const std::string& file) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unique_ptr<BackgroundDecoder> ahead_;
    double aheadDecodeMs_ = 0;
    double aheadWaitMs_ = 0;
};

}  // namespace vt
