/*
 * Turns content names into absolute paths and passes the reading, parsing and writing of those
 * files to helper classes. The read functions go through fullPathForFilename() first, while writes
 * and comparisons take the full path as given. Both write overloads end in written(), which tells
 * the observer. The root and the search paths carry no lock, so they must be set before other
 * threads look names up; the writable path and the observer share pathMutex_.
 */
#include "resource/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/Log.h"
#include "resource/FileReader.h"
#include "resource/PropertyList.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// An empty string stays empty: turned into "/", "no folder given" would mean the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Absolute and without "." or ".." steps, so a path handed out can be fed back in and serves
// as a cache key. Relative paths resolve against the current directory once, here.
std::string absolute(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec)
        return path;
    // Purely textual: "/a/b/../c" becomes "/a/c" without asking the disk, so links are not
    // resolved and a file reached through a link keeps a path of its own.
    std::string out = p.lexically_normal().string();
    if (path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

// Follows links, so a link to a regular file counts. The error_code overload keeps a failed query
// from throwing; it reads as false.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    // The slash goes on before absolute(), which keeps it, because lookups join root and name by
    // plain concatenation. An empty root stays empty, leaving names relative to the current
    // directory.
    root_ = absolute(withSlash(dir));
}

bool FileUtils::setWritablePath(const std::string& dir) {
    const std::string path = absolute(withSlash(dir));
    {
        // Held for the assignment only, so that other threads asking for the path do not wait for
        // the disk work below.
        std::lock_guard lock(pathMutex_);
        writablePath_ = path;
    }
    // An empty path brings back the temp folder default, so there is nothing to create.
    if (path.empty())
        return true;
    if (!createDirectory(path)) {
        log("FileUtils: cannot create the writable folder %s", path.c_str());
        return false;
    }
    writer_.removeStaleTempFiles(path);
    return true;
}

std::string FileUtils::getWritablePath() const {
    {
        std::lock_guard lock(pathMutex_);
        if (!writablePath_.empty())
            return writablePath_;
    }
    // The default is worked out on each call and never stored, so hasWritablePath() stays false.
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    std::string dir = withSlash((ec ? fs::path("/tmp") : tmp).string()) + "vantrel/";
    createDirectory(dir);
    return dir;
}

void FileUtils::getWritablePath(std::string& into) const {
    {
        std::lock_guard lock(pathMutex_);
        if (!writablePath_.empty()) {
            into.assign(writablePath_);
            return;
        }
    }
    // Reached with the lock released: the other overload takes the same non-recursive mutex and
    // would deadlock otherwise.
    into = getWritablePath();
}

bool FileUtils::hasWritablePath() const {
    std::lock_guard lock(pathMutex_);
    return !writablePath_.empty();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string p = withSlash(path);
    // Compared with the slash added, so "ui" and "ui/" are one entry, but "./ui/" is another.
    // Order matters, as the first folder holding a name wins.
    for (const auto& existing : searchPaths_)
        if (existing == p)
            return;
    searchPaths_.push_back(p);
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FileUtils::candidate(const std::string& dir, const std::string& name) const {
    if (isAbsolutePath(dir))
        return dir + name;
    return root_ + dir + name;
}

// With root "/app/" and search path "hd/", "a.png" is tried as "/app/hd/a.png", then "/app/a.png".
// An absolute name is never looked up under the search paths.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return "";
    if (isAbsolutePath(name))
        return isRegularFile(name) ? absolute(name) : "";
    for (const auto& dir : searchPaths_) {
        std::string path = candidate(dir, name);
        if (isRegularFile(path))
            return absolute(path);
    }
    std::string path = root_ + name;
    return isRegularFile(path) ? absolute(path) : "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::string FileUtils::describeNonRegularFile(const std::string& fullPath) const {
    std::error_code ec;
    // Asks about the entry itself, without following a link; the second query below follows it. A
    // dangling link is thus found here and gives "a link to nothing" instead of "".
    const fs::file_status entry = fs::symlink_status(fullPath, ec);
    if (ec || entry.type() == fs::file_type::not_found)
        return "";
    const fs::file_status target = fs::status(fullPath, ec);
    const char* what = "not a regular file";
    switch (target.type()) {
        case fs::file_type::regular:
            return "";
        case fs::file_type::not_found:
            what = "nothing";
            break;
        case fs::file_type::directory:
            what = "a folder";
            break;
        case fs::file_type::block:
        case fs::file_type::character:
            what = "a device";
            break;
        case fs::file_type::fifo:
            what = "a pipe";
            break;
        case fs::file_type::socket:
            what = "a socket";
            break;
        default:
            break;
    }
    return fs::is_symlink(entry) ? std::string("a link to ") + what : std::string(what);
}

// An empty file gives the same empty string as a missing one, only without a log line.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::string out;
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
    } else if (!FileReader::read(path, out)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
    }
    return out;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::vector<std::uint8_t> out;
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
    } else if (!FileReader::read(path, out)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
    }
    return out;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: property list not found: %s", name.c_str());
        return {};
    }
    std::string text;
    if (!FileReader::read(path, text)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    return PropertyList::parse(text.data(), text.size(), path);
}

ValueMap FileUtils::getValueMapFromData(const char* data, std::size_t size) const {
    // Checked here because building a string or parser range from a null pointer is not allowed.
    if (!data || size == 0) {
        log("FileUtils: empty property list data");
        return {};
    }
    return PropertyList::parse(data, size, "property list data");
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return written(fullPath, writer_.write(data.data(), data.size(), fullPath, nullptr));
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath,
                                  std::string& logLine) const {
    // Cleared first, so a line left from an earlier write is not taken for this one's.
    logLine.clear();
    return written(fullPath, writer_.write(data.data(), data.size(), fullPath, &logLine));
}

void FileUtils::setWriteObserver(WriteObserver observer) {
    std::lock_guard lock(pathMutex_);
    writeObserver_ = std::move(observer);
}

bool FileUtils::written(const std::string& fullPath, bool ok) const {
    // Copied under the lock and called outside it, so the observer may itself ask for the writable
    // path or replace the observer without deadlocking. A write under way may still call the
    // observer just replaced.
    WriteObserver observer;
    {
        std::lock_guard lock(pathMutex_);
        observer = writeObserver_;
    }
    if (observer)
        observer(fullPath, ok);
    return ok;
}

bool FileUtils::fileHolds(const std::string& fullPath, const std::string& data) const {
    return FileReader::holds(fullPath, data);
}

bool FileUtils::isWriteFailing(const std::string& fullPath) const {
    return writer_.isFailing(fullPath);
}

bool FileUtils::createDirectory(const std::string& dir) const {
    if (dir.empty())
        return false;
    // Asked before every flush of the settings: a folder that is there costs no path object.
    struct stat st {};
    // stat follows links, so a link to a folder is enough.
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Asks the disk again because create_directories also returns false for a folder that already
    // existed, for instance one another thread has just made.
    return fs::is_directory(dir, ec);
}

void FileUtils::reset() {
    root_.clear();
    searchPaths_.clear();
    // Covers the writable path only; the two lines above need every other thread to be done with
    // lookups.
    std::lock_guard lock(pathMutex_);
    writablePath_.clear();
}

}  // namespace vt
