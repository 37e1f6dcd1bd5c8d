#include "resource/BackgroundDecoder.h"

#include <chrono>
#include <utility>

namespace vt {

BackgroundDecoder::BackgroundDecoder(std::vector<std::string> fullPaths) {
    pictures_.reserve(fullPaths.size());
    for (std::string& path : fullPaths) pictures_.push_back(Picture{std::move(path), Image()});
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (!pictures_.empty())
        worker_ = std::thread([this] { decodeAll(); });
#endif
}

BackgroundDecoder::~BackgroundDecoder() {
    if (worker_.joinable())
        worker_.join();
}

std::vector<BackgroundDecoder::Picture> BackgroundDecoder::wait() {
    if (waited_)
        return {};
    waited_ = true;
    if (worker_.joinable())
        worker_.join();
    else
        decodeAll();
    return std::move(pictures_);
}

void BackgroundDecoder::decodeAll() {
    const auto start = std::chrono::steady_clock::now();
    for (Picture& picture : pictures_) picture.image.initWithFullPath(picture.path);
    decodeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vt
