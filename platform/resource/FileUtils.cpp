#include "resource/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "base/Log.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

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
    std::string out = p.lexically_normal().string();
    if (path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Reads the whole file at `path` into `out`; false when it cannot be opened or read.
template <typename Buffer>
bool readWhole(const std::string& path, Buffer& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char chunk[16384];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

// --- XML property lists ---

constexpr int kMaxPlistDepth = 64;

bool readPlistValue(const pugi::xml_node& node, Value& out, int depth, const std::string& what);

bool readPlistDict(const pugi::xml_node& dict, ValueMap& out, int depth, const std::string& what) {
    if (depth > kMaxPlistDepth) {
        log("FileUtils: %s nests deeper than %d levels", what.c_str(), kMaxPlistDepth);
        return false;
    }
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        if (key.type() != pugi::node_element)
            continue;
        if (std::strcmp(key.name(), "key") != 0) {
            log("FileUtils: %s: <%s> where a <key> was expected, skipped", what.c_str(), key.name());
            continue;
        }
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value || std::strcmp(value.name(), "key") == 0) {
            log("FileUtils: %s: key \"%s\" has no value, skipped", what.c_str(), key.child_value());
            continue;
        }
        Value v;
        if (readPlistValue(value, v, depth + 1, what))
            out[key.child_value()] = std::move(v);
        key = value;
    }
    return true;
}

bool readPlistValue(const pugi::xml_node& node, Value& out, int depth, const std::string& what) {
    const char* name = node.name();
    const char* text = node.child_value();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        if (!readPlistDict(node, map, depth, what))
            return false;
        out = Value(std::move(map));
    } else if (std::strcmp(name, "array") == 0) {
        if (depth > kMaxPlistDepth) {
            log("FileUtils: %s nests deeper than %d levels", what.c_str(), kMaxPlistDepth);
            return false;
        }
        ValueVector items;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element)
                continue;
            Value v;
            if (readPlistValue(item, v, depth + 1, what))
                items.push_back(std::move(v));
        }
        out = Value(std::move(items));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = Value(std::string(text));
    } else if (std::strcmp(name, "integer") == 0) {
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(text, &end, 10);
        if (end == text) {
            log("FileUtils: %s: integer \"%s\" is not a number, read as 0", what.c_str(), text);
            n = 0;
        }
        if (n >= INT_MIN && n <= INT_MAX && errno == 0)
            out = Value(int(n));
        else
            out = Value(double(std::strtod(text, nullptr)));
    } else if (std::strcmp(name, "real") == 0) {
        char* end = nullptr;
        double d = std::strtod(text, &end);
        if (end == text)
            log("FileUtils: %s: real \"%s\" is not a number, read as 0", what.c_str(), text);
        out = Value(end == text ? 0.0 : d);
    } else if (std::strcmp(name, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = Value(false);
    } else {
        // <data> (base64 blobs) and unknown elements carry nothing the game reads.
        return false;
    }
    return true;
}

ValueMap parsePlist(const char* data, std::size_t size, const std::string& what) {
    ValueMap result;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    if (!parsed) {
        log("FileUtils: %s is not valid XML (%s at offset %lld)", what.c_str(), parsed.description(),
            static_cast<long long>(parsed.offset));
        return result;
    }
    pugi::xml_node root = doc.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0)
        root = root.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        log("FileUtils: %s is not a property list with a dict at its root", what.c_str());
        return result;
    }
    if (!readPlistDict(root, result, 0, what))
        result.clear();
    return result;
}

// --- crash-safe writing ---

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Makes the rename itself durable; false (errno set) when the folder could not be flushed. Some
// file systems do not support fsync on folders (EINVAL): they order the rename themselves.
// One line to the log, or into `*into` when a worker hands its lines to the main thread.
__attribute__((format(printf, 2, 3))) void report(std::string* into, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (into)
        *into = line;
    else
        log("%s", line);
}

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = absolute(withSlash(dir));
}

bool FileUtils::setWritablePath(const std::string& dir) {
    const std::string path = absolute(withSlash(dir));
    {
        std::lock_guard lock(writeMutex_);
        writablePath_ = path;
    }
    if (path.empty())
        return true;
    if (!createDirectory(path)) {
        log("FileUtils: cannot create the writable folder %s", path.c_str());
        return false;
    }
    removeStaleTempFiles(path);
    return true;
}

// A process killed mid-write leaves its temp file behind; the game owns its writable folder,
// so any such file found at start-up belongs to a write that never finished.
void FileUtils::removeStaleTempFiles(const std::string& dir) const {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        auto mark = name.rfind(".tmp.");
        bool ours = name.size() > 1 && name[0] == '.' && mark != std::string::npos && mark > 1 &&
                    name.size() - mark == 5 + 6;
        if (ours && it->is_regular_file(ec)) {
            log("FileUtils: removing %s, left by an unfinished write", name.c_str());
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

std::string FileUtils::getWritablePath() const {
    {
        std::lock_guard lock(writeMutex_);
        if (!writablePath_.empty())
            return writablePath_;
    }
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    std::string dir = withSlash((ec ? fs::path("/tmp") : tmp).string()) + "vantrel/";
    createDirectory(dir);
    return dir;
}

bool FileUtils::hasWritablePath() const {
    std::lock_guard lock(writeMutex_);
    return !writablePath_.empty();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string p = withSlash(path);
    for (const auto& existing : searchPaths_)
        if (existing == p)
            return;
    searchPaths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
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

bool FileUtils::isDirectoryExist(const std::string& dir) const {
    std::error_code ec;
    std::string path = isAbsolutePath(dir) ? dir : root_ + dir;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string FileUtils::describeNonRegularFile(const std::string& fullPath) const {
    std::error_code ec;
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

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::string out;
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
    } else if (!readWhole(path, out)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
    }
    return out;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::vector<std::uint8_t> out;
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
    } else if (!readWhole(path, out)) {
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
    if (!readWhole(path, text)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    return parsePlist(text.data(), text.size(), path);
}

ValueMap FileUtils::getValueMapFromData(const char* data, std::size_t size) const {
    if (!data || size == 0) {
        log("FileUtils: empty property list data");
        return {};
    }
    return parsePlist(data, size, "property list data");
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeBytes(data.data(), data.size(), fullPath, nullptr);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath,
                                  std::string& logLine) const {
    logLine.clear();
    return writeBytes(data.data(), data.size(), fullPath, &logLine);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& fullPath) const {
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), fullPath, nullptr);
}

bool FileUtils::fileHolds(const std::string& fullPath, const std::string& data) const {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) != data.size())
        return false;
    std::string content;
    return readWhole(fullPath, content) && content == data;
}

bool FileUtils::isWriteFailing(const std::string& fullPath) const {
    std::lock_guard lock(writeMutex_);
    return failingWrites_.count(fullPath) > 0;
}

bool FileUtils::writeBytes(const char* data, std::size_t size, const std::string& fullPath,
                           std::string* logLine) const {
    if (fullPath.empty() || fullPath.back() == '/') {
        report(logLine, "FileUtils: cannot write \"%s\": not a file path", fullPath.c_str());
        return false;
    }
    std::string dir = directoryOf(fullPath);
    std::string base = fullPath.substr(dir.size());
    // A unique temp name beside the target: rename is atomic only within one file system.
    std::string tmp = dir + "." + base + ".tmp.XXXXXX";
    std::vector<char> tmpName(tmp.begin(), tmp.end());
    tmpName.push_back('\0');

    int fd = ::mkstemp(tmpName.data());
    if (fd < 0) {
        // A full or read-only disk refuses every save: one line until a write works again.
        if (noteWriteFailed(fullPath, true)) {
            report(logLine, "FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        }
        return false;
    }
    const char* failedStep = nullptr;
    if (::fchmod(fd, 0644) != 0) {
        failedStep = "set permissions of";
    } else if (!writeAll(fd, data, size)) {
        failedStep = "write";
    } else if (::fsync(fd) != 0) {
        failedStep = "flush";
    }
    int savedErrno = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        savedErrno = errno;
    }
    if (!failedStep && ::rename(tmpName.data(), fullPath.c_str()) != 0) {
        failedStep = "replace";
        savedErrno = errno;
    }
    if (failedStep) {
        ::unlink(tmpName.data());
        if (noteWriteFailed(fullPath, true)) {
            report(logLine, "FileUtils: cannot %s %s: %s (the previous file is kept)", failedStep,
                   fullPath.c_str(), std::strerror(savedErrno));
        }
        return false;
    }
    const std::string folder = dir.empty() ? "." : dir;
    if (!syncDirectory(folder)) {
        const int flushErrno = errno;
        // The new content is in place, but a power cut could still bring the old file back.
        if (noteWriteFailed(fullPath, true)) {
            report(logLine,
                   "FileUtils: wrote %s but could not flush its folder %s: %s (the write may not survive a "
                   "power cut)",
                   fullPath.c_str(), folder.c_str(), std::strerror(flushErrno));
        }
        return false;
    }
    if (noteWriteFailed(fullPath, false))
        report(logLine, "FileUtils: %s written again", fullPath.c_str());
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    return ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& dir) const {
    if (dir.empty())
        return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool FileUtils::noteWriteFailed(const std::string& fullPath, bool failed) const {
    std::lock_guard lock(writeMutex_);
    return failed ? failingWrites_.insert(fullPath).second : failingWrites_.erase(fullPath) > 0;
}

void FileUtils::reset() {
    root_.clear();
    searchPaths_.clear();
    std::lock_guard lock(writeMutex_);
    writablePath_.clear();
}

}  // namespace vt
