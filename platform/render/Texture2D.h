#pragma once
// Texture2D: one decoded picture in memory, RGBA8 with premultiplied alpha, plus a slot where a
// GPU backend keeps its own handle (a GL texture name). The pixels stay in memory so the null
// renderer and tests can read them and a lost GL context can upload again.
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
    ~Texture2D() override;

    bool initWithImage(const Image& image);
    bool initWithData(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In pixels; the scene divides by the content scale factor where it needs design units.
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    // width * height * 4 bytes, rows top to bottom.
    const std::uint8_t* getData() const { return pixels_.data(); }
    std::size_t getDataSize() const { return pixels_.size(); }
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

    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    std::string path_;
    void* backendHandle_ = nullptr;
    BackendDeleter backendDeleter_;
};

}  // namespace vt
