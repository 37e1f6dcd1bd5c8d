/*
 * Prepares a process for a run, step by step, and stops at the first step that fails. useContent()
 * and useDataFolder() each check their folder, hand it to FileUtils and log the reason when they
 * refuse, so prepareRuntime() only passes on false. The data folder must be made and locked before
 * the file writer starts. The remaining calls set addresses and callbacks on the host and cannot
 * fail the run.
 */
#include "RuntimeSetup.h"

#include <filesystem>
#include <system_error>

#include "DataFolderLock.h"
#include "DefaultPaths.h"
#include "NetLogTool.h"
#include "ScreenNotice.h"
#include "UrlLauncher.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/JniBridge.h"
#include "java/DesktopHost.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"

namespace {

// The resource root is set only after both checks pass, so a refused folder leaves it unchanged.
bool useContent(const std::string& resources) {
    if (!std::filesystem::is_directory(resources)) {
        vt::log("vantrel: the content folder %s does not exist", resources.c_str());
        return false;
    }
    std::vector<std::string> missing = missingContent(resources);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
        vt::log("vantrel: %s is not the game's content: missing %s", resources.c_str(), names.c_str());
        return false;
    }
    vt::FileUtils::getInstance()->setResourceRoot(resources);
    return true;
}

bool useDataFolder(const std::string& data) {
    if (data.empty()) {
        vt::log(
            "vantrel: nowhere to save: neither HOME nor XDG_DATA_HOME is set to an absolute path; "
            "give a data folder with --data-dir DIR");
        return false;
    }
    std::error_code ec;
    // The error code is not read: setWritablePath() below decides whether the folder can be used.
    std::filesystem::create_directories(data, ec);
    if (!vt::FileUtils::getInstance()->setWritablePath(data)) {
        vt::log("vantrel: cannot use %s as the data folder", data.c_str());
        return false;
    }
    std::string detail;
    // The lock is a file inside the folder, so the folder has to exist by now. With detail
    // "process 42" the message reads "another vantrel, process 42; close"; without it the comma
    // goes too.
    switch (DataFolderLock::acquire(data, detail)) {
        case DataFolderLock::Result::Acquired:
            return true;
        case DataFolderLock::Result::InUse:
            vt::log(
                "vantrel: the data folder %s is in use by another vantrel%s%s; close that one or give "
                "another --data-dir",
                data.c_str(), detail.empty() ? "" : ", ", detail.c_str());
            return false;
        case DataFolderLock::Result::Failed:
            vt::log("vantrel: cannot lock the data folder: %s", detail.c_str());
            return false;
    }
    return false;
}

}  // namespace

bool prepareRuntime(const CommandLine& options) {
    // Set first, so that the log lines of the steps below already follow it.
    vt::Log::setVerbose(options.verbose);
    if (options.seed)
        vt::Random::seed(*options.seed);
    // Content is checked before the data folder, so a wrong --resources creates no folder and
    // takes no lock.
    if (!useContent(options.resources.empty() ? defaultResourceRoot() : options.resources))
        return false;
    if (!useDataFolder(options.resolvedDataDir()))
        return false;
    // Saves leave the main thread: the writer flushes them to disk while frames go on.
    vt::FileWriter::getInstance()->start();
    NetLogTool::setBaseUrl(options.telemetryUrl);
    setStorePageUrl(VANTREL_PROJECT_PAGE);
    vt::DesktopHost::getInstance().setProjectPage(VANTREL_PROJECT_PAGE);
    vt::DesktopHost::getInstance().setNotice(ScreenNotice::show);
    vt::DesktopHost::getInstance().setUrlOpener(vt::UrlLauncher::open);
    if (options.firstLaunch)
        vt::DesktopHost::getInstance().setFirstLaunchOverride(true);
    return true;
}
