#include "DefaultPaths.h"

#include <filesystem>
#include <system_error>

#ifndef VANTREL_BUILD_CONTENT_DIR
#define VANTREL_BUILD_CONTENT_DIR "content"
#endif

std::string defaultResourceRoot() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "vantrel" / "content";
        if (std::filesystem::is_directory(installed / "res", ec))
            return installed.string();
    }
    return VANTREL_BUILD_CONTENT_DIR;
}

std::vector<std::string> missingContent(const std::string& root) {
    // What no game can be played without: the board's layout and the sprite sheet of every piece
    // and cell. Anything else missing the game logs and works around (no splash, no sound).
    static const char* const kRequired[] = {"res/ccbi/gameLayer.ccbi", "res/plist/game.plist",
                                            "res/plist/game.png"};
    std::vector<std::string> missing;
    std::error_code ec;
    for (const char* path : kRequired) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(root) / path, ec))
            missing.push_back(path);
    }
    return missing;
}
