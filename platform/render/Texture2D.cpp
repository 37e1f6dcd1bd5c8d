/*
 * Builds textures from images or raw bytes and ties the backend handle's life to the pixels. The
 * factories all end in initWithData and differ in who holds the first reference. New pixels, a
 * different handle and destruction all go through releaseBackendHandle.
 */
#include "render/Texture2D.h"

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
    auto* t = new Texture2D();
    // If initialisation fails below, owned goes out of scope and frees the texture.
    RefPtr<Texture2D> owned(t);
    t->release();  // the RefPtr's reference is the only one
    if (!t->initWithData(std::move(rgba), width, height, premultiplied))
        return nullptr;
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
    // Widening before multiplying avoids int overflow: 30000 x 30000 x 4 is 3,600,000,000, beyond
    // a 32-bit int. A mismatch returns before any member changes, so earlier pixels and their
    // handle survive.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("Texture2D: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return false;
    }
    // New pixels make any uploaded copy stale.
    releaseBackendHandle();
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    return true;
}

void Texture2D::setBackendHandle(void* handle, BackendDeleter deleter) {
    // The same handle only gets a new deleter; releasing it here would free the handle being kept.
    if (handle == backendHandle_) {
        backendDeleter_ = std::move(deleter);
        return;
    }
    releaseBackendHandle();
    backendHandle_ = handle;
    backendDeleter_ = std::move(deleter);
}

void Texture2D::releaseBackendHandle() {
    // The members are emptied before the deleter runs, so a nested or later call finds null and
    // the handle is not freed twice.
    void* handle = std::exchange(backendHandle_, nullptr);
    BackendDeleter deleter = std::move(backendDeleter_);
    // A moved-from std::function has an unspecified value, so it is reset explicitly.
    backendDeleter_ = nullptr;
    if (handle && deleter)
        deleter(handle);
}

}  // namespace vt
