#pragma once
// BackgroundDecoder: decodes a list of picture files on a thread of its own while the caller
// goes on (a runtime makes its GL context meanwhile); wait() hands the pictures back. The
// worker touches nothing but the files and its own results: it reads each file itself, without
// FileUtils, so the paths must be full paths. A file that cannot be read or decoded gives an
// empty picture and the log line decoding it anywhere gives. Where there are no threads (a wasm
// build without them) wait() decodes on the caller's thread.
// Made, waited for and destroyed on one thread; the destructor waits too.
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
    // Milliseconds the worker spent decoding (after wait()).
    double getDecodeMilliseconds() const { return decodeMs_; }

private:
    void decodeAll();

    std::vector<Picture> pictures_;
    std::thread worker_;
    bool waited_ = false;
    double decodeMs_ = 0;
};

}  // namespace vt
