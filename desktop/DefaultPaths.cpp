/*
 * Finds the content folder the game starts from and lists which of the files needed early are
 * absent beneath it. Both lookups use error codes, so a path that cannot be read counts as not
 * there instead of throwing.
 */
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
        // Two parents up from the executable is the prefix: /opt/game/bin/app gives
        // /opt/game/share/vantrel/content, taken only if it has a res folder.
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "vantrel" / "content";
        if (std::filesystem::is_directory(installed / "res", ec))
            return installed.string();
    }
    return VANTREL_BUILD_CONTENT_DIR;
}

std::vector<std::string> missingContent(const std::string& root) {
    // What start-up and the first game load; the rest lies beside these.
    static const char* const kRequired[] = {
        "res/ccbi/loadingLayer.ccbi", "res/ccbi/gameLayer.ccbi",   "res/ccbi/overLayer.ccbi",
        "res/ccbi/bestLayer.ccbi",    "res/plist/game.plist",      "res/plist/game.png",
        "res/plist/scoreFonts.fnt",   "res/plist/textFont.fnt",    "res/plist/numberFont.fnt",
        "res/shader/motionblur.frag", "res/sounds/background.mp3", "guide/guide1.json",
    };
    std::vector<std::string> missing;
    std::error_code ec;
    for (const char* path : kRequired) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(root) / path, ec))
            missing.push_back(path);
    }
    return missing;
}
