#include "resource/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Log.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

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

bool syncDirectory(const char* dir) {
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

// Longer paths than this are refused by the system anyway.
constexpr std::size_t kPathRoom = 4096;
constexpr const char kTempSuffix[] = ".tmp.XXXXXX";

}  // namespace

// The names are made in buffers on the stack: a save on the writer's thread allocates nothing.
bool AtomicFileWriter::write(const char* data, std::size_t size, const std::string& fullPath,
                             std::string* logLine) {
    if (fullPath.empty() || fullPath.back() == '/') {
        report(logLine, "FileUtils: cannot write \"%s\": not a file path", fullPath.c_str());
        return false;
    }
    const auto slash = fullPath.find_last_of('/');
    const std::size_t dirLength = slash == std::string::npos ? 0 : slash + 1;
    // A unique temp name beside the target (".NAME.tmp.XXXXXX"): rename is atomic only within
    // one file system.
    char tmpName[kPathRoom + sizeof kTempSuffix + 1];
    char folder[kPathRoom];
    if (fullPath.size() >= kPathRoom) {
        errno = ENAMETOOLONG;
        if (noteFailed(fullPath, true))
            report(logLine, "FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    std::snprintf(tmpName, sizeof tmpName, "%.*s.%s%s", static_cast<int>(dirLength), fullPath.c_str(),
                  fullPath.c_str() + dirLength, kTempSuffix);
    if (dirLength == 0)
        std::snprintf(folder, sizeof folder, ".");
    else
        std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(dirLength), fullPath.c_str());

    int fd = ::mkstemp(tmpName);
    if (fd < 0) {
        // A full or read-only disk refuses every save: one line until a write works again.
        if (noteFailed(fullPath, true)) {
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
    if (!failedStep && ::rename(tmpName, fullPath.c_str()) != 0) {
        failedStep = "replace";
        savedErrno = errno;
    }
    if (failedStep) {
        ::unlink(tmpName);
        if (noteFailed(fullPath, true)) {
            report(logLine, "FileUtils: cannot %s %s: %s (the previous file is kept)", failedStep,
                   fullPath.c_str(), std::strerror(savedErrno));
        }
        return false;
    }
    if (!syncDirectory(folder)) {
        const int flushErrno = errno;
        // The new content is in place, but a power cut could still bring the old file back.
        if (noteFailed(fullPath, true)) {
            report(logLine,
                   "FileUtils: wrote %s but could not flush its folder %s: %s (the write may not survive a "
                   "power cut)",
                   fullPath.c_str(), folder, std::strerror(flushErrno));
        }
        return false;
    }
    if (noteFailed(fullPath, false))
        report(logLine, "FileUtils: %s written again", fullPath.c_str());
    return true;
}

bool AtomicFileWriter::isFailing(const std::string& fullPath) const {
    std::lock_guard lock(mutex_);
    return failing_.count(fullPath) > 0;
}

// A process killed mid-write leaves its temp file behind; the game owns its writable folder,
// so any such file found at start-up belongs to a write that never finished.
void AtomicFileWriter::removeStaleTempFiles(const std::string& dir) const {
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

bool AtomicFileWriter::noteFailed(const std::string& fullPath, bool failed) {
    std::lock_guard lock(mutex_);
    return failed ? failing_.insert(fullPath).second : failing_.erase(fullPath) > 0;
}

}  // namespace vt
