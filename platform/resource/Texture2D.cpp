/*
 * Builds textures from pixels in memory or from an image file whose pixels are read later, and
 * manages their release. The create functions leave the new object to the autorelease pool, while
 * the make functions return its only reference. For a file's texture, getData decodes on demand,
 * releasePixels undoes that, and adoptDecoded accepts a decode done elsewhere; both decoding
 * routes end in settleDecoded, so they fail alike. The backend handle is separate from the pixels
 * and is freed when replaced, when new pixels arrive or on destruction.
 */
#include "resource/Texture2D.h"

#include <utility>

#include "base/Log.h"
#include "resource/Image.h"

namespace vt {

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    // The pool takes over the creation reference, so a caller that keeps the texture must retain
    // it.
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithData(std::vector<std::uint8_t> rgba, int width, int height,
                                     bool premultiplied) {
    auto* t = new Texture2D();
    if (!t->initWithData(std::move(rgba), width, height, premultiplied)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

RefPtr<Texture2D> Texture2D::makeWithData(std::vector<std::uint8_t> rgba, int width, int height,
                                          bool premultiplied) {
    // adopt takes the creation reference without adding one, so the early return below also
    // destroys the texture.
    RefPtr<Texture2D> owned = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!owned->initWithData(std::move(rgba), width, height, premultiplied))
        return nullptr;
    return owned;
}

RefPtr<Texture2D> Texture2D::makeWithFile(const std::string& fullPath, int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture2D: %s is %dx%d pixels", fullPath.c_str(), width, height);
        return nullptr;
    }
    auto* t = new Texture2D();
    RefPtr<Texture2D> owned(t);
    t->release();  // the RefPtr's reference is the only one
    t->width_ = width;
    t->height_ = height;
    t->premultiplied_ = true;  // Image premultiplies what it decodes
    t->path_ = fullPath;
    t->fromFile_ = true;
    return owned;
}

Texture2D::~Texture2D() {
    releaseBackendHandle();
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.isEmpty()) {
        log("Texture2D: image %s holds no pixels", image.getFilePath().c_str());
        return false;
    }
    if (!initWithData(image.getData(), image.getWidth(), image.getHeight(), image.hasPremultipliedAlpha()))
        return false;
    path_ = image.getFilePath();
    return true;
}

bool Texture2D::initWithData(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied) {
    // Widening before multiplying keeps large sizes from overflowing int: 50000 x 50000 x 4 is
    // 10,000,000,000. A 2 x 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("Texture2D: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return false;
    }
    // New pixels make any uploaded copy stale.
    releaseBackendHandle();
    pixels_ = std::move(rgba);
    fromFile_ = false;
    undecodable_ = false;
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    return true;
}

const std::uint8_t* Texture2D::getData() const {
    if (pixels_.empty() && fromFile_)
        decodeFromFile();
    return pixels_.empty() ? nullptr : pixels_.data();
}

std::size_t Texture2D::getDataSize() const {
    return getData() ? pixels_.size() : 0;
}

bool Texture2D::releasePixels() {
    // Pixels given in memory have no file to come back from, so they are kept.
    if (!fromFile_ || pixels_.empty())
        return false;
    // swap, not clear: clear keeps the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

void Texture2D::decodeFromFile() const {
    // A file that failed once is not read again every frame.
    if (undecodable_)
        return;
    Image image;
    image.initWithImageFile(path_);
    settleDecoded(image);
}

bool Texture2D::adoptDecoded(Image& image) {
    if (!needsDecoding())
        return false;
    settleDecoded(image);
    return true;
}

void Texture2D::settleDecoded(Image& image) const {
    if (image.isEmpty()) {
        undecodable_ = true;
        log("Texture2D: %s no longer decodes; drawn without its picture", path_.c_str());
        return;
    }
    // The header's size was handed out before any decode, so a picture of another size is refused
    // rather than resized under its users.
    if (image.getWidth() != width_ || image.getHeight() != height_) {
        undecodable_ = true;
        log("Texture2D: %s is now %dx%d pixels, was %dx%d; drawn without its picture", path_.c_str(),
            image.getWidth(), image.getHeight(), width_, height_);
        return;
    }
    pixels_ = image.takeData();
}

void Texture2D::setBackendHandle(void* handle, BackendDeleter deleter) {
    // The same handle only gets a new deleter; running the old one would free a handle still in
    // use.
    if (handle == backendHandle_) {
        backendDeleter_ = std::move(deleter);
        return;
    }
    releaseBackendHandle();
    backendHandle_ = handle;
    backendDeleter_ = std::move(deleter);
}

void Texture2D::releaseBackendHandle() {
    // Both fields are emptied before the deleter runs, so a deleter that calls back into this
    // texture finds no handle to free twice.
    void* handle = std::exchange(backendHandle_, nullptr);
    BackendDeleter deleter = std::move(backendDeleter_);
    backendDeleter_ = nullptr;
    if (handle && deleter)
        deleter(handle);
}

}  // namespace vt
