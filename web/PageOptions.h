#pragma once
// The page's address as the game's options: `?test=1&seed=N&frame=WxH&verbose=1` (web/README.md).
// Every key may be missing; a value that cannot be used is logged and its default kept, and keys
// the page does not know are logged and ignored, so no address keeps the game from starting.
#include <string>

#include "CommandLine.h"

struct PageOptions {
    // Where the content package is mounted and where the saves live: in the folder that the
    // browser's lasting store (IndexedDB) is mounted at.
    static constexpr const char* CONTENT_DIR = "/content";
    static constexpr const char* SAVES_MOUNT = "/data";
    static constexpr const char* DATA_DIR = "/data/vantrel";

    CommandLine game;       // frame size, seed, verbosity, content and data folders
    bool testMode = false;  // frames stepped by the page's script, no main loop

    // `query` is the address's search part, with or without its leading '?'.
    static PageOptions fromQuery(const std::string& query);
};
