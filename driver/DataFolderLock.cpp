#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace {
// The folders this process holds, each file open until exit so its lock lasts that long. A
// second ask for a held folder is answered from here: a new open file would conflict with ours.
std::map<std::string, int>& heldFolders() {
    static std::map<std::string, int> held;
    return held;
}

std::string readHolder(int fd) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string text = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.find_first_not_of("0123456789") == std::string::npos ? text : std::string();
}
}  // namespace

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& detail) {
    if (heldFolders().count(folder))
        return Result::Acquired;
    const std::string path = folder + "/vantrel.lock";
    // Close-on-exec: a browser started for the rate button must not inherit the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        detail = path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            std::string holder = readHolder(fd);
            detail = holder.empty() ? std::string() : "process " + holder;
            close(fd);
            return Result::InUse;
        }
        detail = path + ": " + std::strerror(error);
        close(fd);
        return Result::Failed;
    }
    // Who holds it, for the message of a second game; best effort (a full disk only loses this).
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    heldFolders()[folder] = fd;
    return Result::Acquired;
}
