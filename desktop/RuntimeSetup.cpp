/*
 * Applies the command line to the engine's shared objects and stops at the first folder that
 * cannot be used, so the telemetry address and first-launch override are set only once both
 * folders are accepted.
 */
#include "RuntimeSetup.h"

#include <filesystem>
#include <system_error>

#include "DefaultPaths.h"
#include "NetLogTool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "java/DesktopHost.h"
#include "resource/FileUtils.h"

bool prepareRuntime(const CommandLine& options) {
    if (options.seed)
        vt::Random::seed(*options.seed);
    vt::FileUtils* files = vt::FileUtils::getInstance();
    std::string resources = options.resources.empty() ? defaultResourceRoot() : options.resources;
    if (!std::filesystem::is_directory(resources)) {
        vt::log("vantrel: the content folder %s does not exist", resources.c_str());
        return false;
    }
    files->setResourceRoot(resources);
    std::string data = options.resolvedDataDir();
    std::error_code ec;
    // With an error code this overload reports a failed creation instead of throwing;
    // setWritablePath then decides whether the run goes on.
    std::filesystem::create_directories(data, ec);
    if (!files->setWritablePath(data)) {
        vt::log("vantrel: cannot use %s as the data folder", data.c_str());
        return false;
    }
    NetLogTool::setBaseUrl(options.telemetryUrl);
    if (options.firstLaunch)
        vt::DesktopHost::getInstance().setFirstLaunchOverride(true);
    return true;
}
