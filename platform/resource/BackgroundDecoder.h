#pragma once
// BackgroundDecoder: decodes a list of picture files on a thread of its own while the caller
// goes on (a runtime makes its GL context meanwhile); wait() hands the pictures back. The
// worker touches nothing but the files and its own results: it reads each file itself, without
// FileUtils, so the paths must be full paths. A file that cannot be read or decoded gives an
// empty picture and the log line decoding it anywhere gives. A caller that waits decodes the
// pictures the worker has not begun itself (a busy machine may not have run the worker yet), so
// it never waits longer than for one picture more than decoding them all would take; where
// there are no threads (a wasm build without them) wait() decodes them all.
// Made, waited for and destroyed on one thread; the destructor waits too.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "resource/Image.h"

namespace vt {

class BackgroundDecoder {
public:
    struct Picture {
        std::string path;
        // Empty when the file could not be read or decoded.
        Image image;
    };

    explicit BackgroundDecoder(std::vector<std::string> fullPaths);
    ~BackgroundDecoder();
    BackgroundDecoder(const BackgroundDecoder&) = delete;
    BackgroundDecoder& operator=(const BackgroundDecoder&) = delete;

    // Blocks until every picture is decoded; the pictures in the order of the paths. Once only:
    // later calls return nothing.
    std::vector<Picture> wait();
    // Milliseconds the worker spent decoding, and pictures the caller decoded itself in wait()
    // (after wait()).
    double getDecodeMilliseconds() const { return decodeMs_; }
    std::size_t getDecodedByWaiter() const { return decodedByWaiter_; }

private:
    // Decodes pictures not yet taken, one at a time, until none is left; returns how many.
    std::size_t decodeRemaining();

    std::vector<Picture> pictures_;
    // The next picture to take; each is decoded by whichever thread took it.
    std::atomic<std::size_t> next_{0};
    std::thread worker_;
    bool waited_ = false;
    double decodeMs_ = 0;
    std::size_t decodedByWaiter_ = 0;
};

}  // namespace vt
