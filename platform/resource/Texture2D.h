#pragma once
// Texture2D: one picture, RGBA8 with premultiplied alpha, plus a slot where a GPU backend keeps
// its own handle (a GL texture name). A texture made from a file knows its size from the file's
// header and decodes its pixels only when someone asks for them (a GPU upload, a test); once a
// backend holds its own copy the pixels can be dropped and are decoded again from the file if
// that copy is lost (a lost GL context). A texture made from pixels in memory keeps them: they
// are its only source.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Types.h"

namespace vt {

class Image;

class Texture2D : public Ref {
public:
    // Called once with the backend handle when the texture dies or the handle is replaced.
    using BackendDeleter = std::function<void(void* handle)>;

    // Copies the pixels of `image`; nullptr when the image holds none.
    static Texture2D* createWithImage(const Image& image);
    // Takes `rgba` (width * height * 4 bytes); nullptr when sizes do not match.
    static Texture2D* createWithData(std::vector<std::uint8_t> rgba, int width, int height,
                                     bool premultiplied);
    // As createWithData, but the caller holds the only reference and the autorelease pool none
    // (caches that alone own what they make); null when sizes do not match.
    static RefPtr<Texture2D> makeWithData(std::vector<std::uint8_t> rgba, int width, int height,
                                          bool premultiplied);
    // A texture of the image file at `fullPath` whose header says `width` x `height`; nothing is
    // decoded yet. The caller holds the only reference. Null when the size is not positive.
    static RefPtr<Texture2D> makeWithFile(const std::string& fullPath, int width, int height);
    ~Texture2D() override;

    bool initWithImage(const Image& image);
    bool initWithData(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In pixels; the scene divides by the content scale factor where it needs design units.
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    // width * height * 4 bytes, rows top to bottom; a file's pixels are decoded here on first
    // use. Null (size 0) when the file no longer decodes to the size it had (logged once).
    const std::uint8_t* getData() const;
    std::size_t getDataSize() const;
    // True while decoded pixels are held in memory.
    bool hasPixelsInMemory() const { return !pixels_.empty(); }
    // Frees the pixels when they can be decoded again from the file; true when it did.
    bool releasePixels();
    bool isFromFile() const { return fromFile_; }
    // A file's texture with neither pixels in memory nor a backend copy: its first draw decodes.
    bool needsDecoding() const { return fromFile_ && pixels_.empty() && !backendHandle_ && !undecodable_; }
    // Takes the pixels of `image`, decoded elsewhere (a worker) from this texture's file; an
    // empty image means that decode failed. Settles as decoding here would have, log lines
    // included. False, and nothing taken, unless needsDecoding().
    bool adoptDecoded(Image& image);
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    // Where the texture came from (the full path for cached files), for logs and debugging.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The backend's handle; the previous one, if any, goes to its deleter first.
    void setBackendHandle(void* handle, BackendDeleter deleter = nullptr);
    void* getBackendHandle() const { return backendHandle_; }
    // Frees the backend handle now (context loss, backend shutdown); the pixels stay.
    void releaseBackendHandle();

private:
    Texture2D() = default;
    void decodeFromFile() const;
    // Keeps what a decode of the file gave, or marks the file undecodable.
    void settleDecoded(Image& image) const;

    // Decoded on demand for a file's texture, hence mutable.
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool undecodable_ = false;
    bool fromFile_ = false;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    std::string path_;
    void* backendHandle_ = nullptr;
    BackendDeleter backendDeleter_;
};

}  // namespace vt
