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
        if (std::filesystem::is_directory(installed / "res", ec)) return installed.string();
    }
    return VANTREL_BUILD_CONTENT_DIR;
}
