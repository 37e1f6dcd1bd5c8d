/*
 * Decodes pictures on two threads that share one atomic counter: the worker and, once it calls
 * wait(), the caller both run decodeRemaining(). The list is complete before the worker starts and
 * keeps its size until the join.
 */
#include "resource/BackgroundDecoder.h"

#include <chrono>
#include <utility>

namespace vt {

BackgroundDecoder::BackgroundDecoder(std::vector<std::string> fullPaths) {
    pictures_.reserve(fullPaths.size());
    for (std::string& path : fullPaths) pictures_.push_back(Picture{std::move(path), Image()});
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (!pictures_.empty())
        worker_ = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            decodeRemaining();
            decodeMs_ =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        });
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
    decodedByWaiter_ = decodeRemaining();
    // The worker may still be decoding the last picture it took; joining also makes decodeMs_, a
    // plain double, readable here.
    if (worker_.joinable())
        worker_.join();
    return std::move(pictures_);
}

std::size_t BackgroundDecoder::decodeRemaining() {
    std::size_t decoded = 0;
    // Both loops overshoot harmlessly: with 3 pictures the counter ends at 5.
    for (std::size_t i = next_.fetch_add(1); i < pictures_.size(); i = next_.fetch_add(1), ++decoded)
        pictures_[i].image.initWithFullPath(pictures_[i].path);
    return decoded;
}

}  // namespace vt
